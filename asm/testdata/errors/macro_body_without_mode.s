        * = $1000
m       .macro
        inx \1
        .endm
        nop
        #m 3
