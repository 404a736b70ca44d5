; c64 demo part: raster bars, a small player and some undocumented tricks
;
; assembled at $0801 with a basic stub
screen = $0400
colram = $d800
border = $d020
backgr = $d021
raster	=	$d012
zp_ptr = $fb ; two bytes in zero page
count = 5 ; n
a_very_long_label_name_that_goes_on_and_on = $1234

*=$0801
        .byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00
* = $080d
:start  sei
        lda #$00
        sta border
        sta backgr
        ldx #$00
:clear  lda #$20
        sta screen,x
        sta screen+$100,x
        sta screen+$200,x
        sta screen+$2e8,X
        inx
        bne clear
	ldy	#$0f	; tabs around the fields
copy    lda message,y
        sta screen+$1e0,y
        dey
        bpl copy
        jsr setup
mainloop
        lda raster
        cmp #$80
        bne mainloop
        inc border
        jmp mainloop

setup   lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        asl
        asl a
        lsr A
        rol
        ror a
        asl $10
        lsr $1000,x
        rol zp_ptr,x
        ror $2000
        rts

; every addressing mode of the documented set
modes   brk
        ora ($10,x)
        ora $10
        ora #$10
        ora $1000
        ora ($10),y
        ora $10,x
        ora $1000,y
        ora $1000,x
        ldx $10,y
        stx $10,y
        stx $1000
        sty $10,x
        jmp ($fffc)
        jmp ($0300)
        bit $d011
        sbc #1
        adc (zp_ptr),Y
        cmp ($ab),y
        cpx #$ff
        cpy $10
        lda
        nop

; undocumented opcodes
illegal slo ($10,x)
        slo $10
        anc #$0f
        rla $1000,x
        sre ($20),y
        rra $30
        sax $10,y
        sax ($10,x)
        lax $1000,y
        lax ($10),y
        dcp $1000
        isb $10,x
        alr_not_here = 1
        asr #$3f
        arr #$7f
        ane #$00
        lxa #$ff
        sbx #$01
        shs $1000,y
        lae $1000,y
        sha ($10),y
        sha $1000,y
        shy $1000,x
        shx $1000,y
        nop #$10
        nop $10
        nop $10,x
        nop $1000,x
        *02
        *12
        *92

; pseudo-ops (grüße aus Köln: latin-1 bytes read as blanks)
message .byte "hello, world!",0
table   .word $1000,$2000,start
        .for i=0,7
        .next
        .rept 4
        .macro wait
        .endm
        .if count > 3
        .endif
        .goto start
        .lbl here
        .var x = 1
        .
:tst    .BYTE 1 ; upper-case name
        .word
irq     inc $d019 ; acknowledge the raster interrupt and go on with the kernal's own handler
        jmp $ea31
;------------------------------------------------------------------------------------------------------------
; a comment line that is much longer than eighty characters, so the writer cuts it at eighty exactly, no more
this_label_is_longer_than_thirty_three_characters lda #1
exactly_15_char = 1
label_of_len_15 rts
        lda #$0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789
        .byte 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36
lda_lbl:
:nop    asl
loop: lda #$00
        clc junk
        .endif 5
        .foo
        #5
loop xyz
        .byte 1;no space before the semicolon
.endif;x
        *b2
        lda $10,
	
   
        rts
