 *=$1000
 .byte v
 .ifeq v-1
 .else
v = 1
 .endif
 .if w
 .elsif 1
w = 0
 .else
 nop
 .endif
