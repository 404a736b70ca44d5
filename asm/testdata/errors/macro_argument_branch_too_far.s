        * = $1000
m       .macro
        bne \1
        .endm
        #m far
        .fill 300
far     rts
