        * = $1000
        .if nothing
        .endif
