; a program with a macro, a loop and an included file
.macro twice v
	lda #v
	sta $d020
.endmacro
.segment "CODE"
start:	ldx #$00
loop:	inx
	twice 5
.repeat 3
	nop
.endrepeat
	cpx #$03
	bne loop
	jsr sub
	rts
	.byte 1,2,3,4,5,6,7,8,9,10,11,12
.include "sub.inc"
