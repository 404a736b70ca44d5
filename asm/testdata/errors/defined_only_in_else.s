        * = $1000
        .if v
        .else
v       = 0
        .endif
        nop
