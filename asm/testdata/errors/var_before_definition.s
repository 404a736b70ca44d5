        * = $1000
        .byte v
v       .var 3
