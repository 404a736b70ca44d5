        * = $1000
        .if 1=1
        .endif
