        * = $1000
m       .macro
        nop
        #m
        .endm
        #m
