; assembled without -g: no line spans
.segment "CODE"
other:	lda #$02
	rts
