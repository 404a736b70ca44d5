 *=$1000
b .block
 lab nop
l jmp l
 .bend
s .segment
k nop
 .endm
 #s
buf *= *+4
m .macro
 .byte \1
 .endm
 #m 1,2
 .bend
