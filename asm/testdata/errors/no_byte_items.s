        * = $1000
        .byte
