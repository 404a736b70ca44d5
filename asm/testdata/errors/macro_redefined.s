        * = $1000
m       .macro
        nop
        .endm
m       .macro
        rts
        .endm
