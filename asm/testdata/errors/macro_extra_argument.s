        * = $1000
m       .macro
        .byte \1
        .endm
        #m 1, 2
