        .byte 1, 2, 3
        .word * 
