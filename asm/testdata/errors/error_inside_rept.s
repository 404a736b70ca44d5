        * = $1000
        .rept 2
        .byte 256
        .next
