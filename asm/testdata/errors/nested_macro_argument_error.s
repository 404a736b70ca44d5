        * = $1000
m       .macro
        #n \1
        .endm
n       .macro
        .byte \1
        .endm
        #m 400
