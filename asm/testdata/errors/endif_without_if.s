        * = $1000
        nop
        .endif
