        * = $1000
m       .macro
        .byte \1, \2
        .endm
        #m 1
