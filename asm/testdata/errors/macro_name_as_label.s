        * = $1000
m1      .macro
        .byte 1
        .endm
m1      nop
