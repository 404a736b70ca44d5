        * = $1000
        .if e-$1001
        nop
        .endif
e       nop
