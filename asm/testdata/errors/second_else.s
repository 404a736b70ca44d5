        * = $1000
        .if 1
        nop
        .else
        nop
        .else
        .endif
