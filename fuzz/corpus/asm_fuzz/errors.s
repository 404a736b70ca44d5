 *=$fff0
 lda v
e nop
v = $1102-e
 .rept 3
 .byte "a",$0041
 .next
 bne *+200
l .lbl
 .goto l
