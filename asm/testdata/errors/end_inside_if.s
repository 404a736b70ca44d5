        * = $1000
        .if 1
        .end
        .endif
