        * = $1000
v       = w
        .byte v
w       = 300
