        * = $1000
z       = 0
        .byte 4/z
