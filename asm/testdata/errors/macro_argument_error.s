        * = $1000
m       .macro
        .byte \1
        .endm
        nop
        #m 300
