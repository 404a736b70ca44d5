        * = $1000
        .byte v
        .ifeq v-1
        .else
v       = 1
        .endif
