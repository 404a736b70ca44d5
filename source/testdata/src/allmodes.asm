; Every documented opcode of the 6510 in each of its modes, then encodings
; that an assembler picks only when told to, undocumented opcodes, a jam code
; and a table of all 256 byte values.
*       = $1000
ptr     = $fb
start   clc

m_adc   adc (ptr,x)
        adc ptr
        adc #$2a
        adc table
        adc (ptr),y
        adc ptr,x
        adc table,y
        adc table,x
m_and   and (ptr,x)
        and ptr
        and #$2a
        and table
        and (ptr),y
        and ptr,x
        and table,y
        and table,x
m_asl   asl ptr
        asl a
        asl table
        asl ptr,x
        asl table,x
m_bcc   bcc m_bcc
m_bcs   bcs m_bcs
m_beq   beq m_beq
m_bit   bit ptr
        bit table
m_bmi   bmi m_bmi
m_bne   bne m_bne
m_bpl   bpl m_bpl
m_brk   brk
m_bvc   bvc m_bvc
m_bvs   bvs m_bvs
m_clc   clc
m_cld   cld
m_cli   cli
m_clv   clv
m_cmp   cmp (ptr,x)
        cmp ptr
        cmp #$2a
        cmp table
        cmp (ptr),y
        cmp ptr,x
        cmp table,y
        cmp table,x
m_cpx   cpx #$2a
        cpx ptr
        cpx table
m_cpy   cpy #$2a
        cpy ptr
        cpy table
m_dec   dec ptr
        dec table
        dec ptr,x
        dec table,x
m_dex   dex
m_dey   dey
m_eor   eor (ptr,x)
        eor ptr
        eor #$2a
        eor table
        eor (ptr),y
        eor ptr,x
        eor table,y
        eor table,x
m_inc   inc ptr
        inc table
        inc ptr,x
        inc table,x
m_inx   inx
m_iny   iny
m_jmp   jmp start
        jmp (vector)
m_jsr   jsr start
m_lda   lda (ptr,x)
        lda ptr
        lda #$2a
        lda table
        lda (ptr),y
        lda ptr,x
        lda table,y
        lda table,x
m_ldx   ldx #$2a
        ldx ptr
        ldx table
        ldx ptr,y
        ldx table,y
m_ldy   ldy #$2a
        ldy ptr
        ldy table
        ldy ptr,x
        ldy table,x
m_lsr   lsr ptr
        lsr a
        lsr table
        lsr ptr,x
        lsr table,x
m_nop   nop
m_ora   ora (ptr,x)
        ora ptr
        ora #$2a
        ora table
        ora (ptr),y
        ora ptr,x
        ora table,y
        ora table,x
m_pha   pha
m_php   php
m_pla   pla
m_plp   plp
m_rol   rol ptr
        rol a
        rol table
        rol ptr,x
        rol table,x
m_ror   ror ptr
        ror a
        ror table
        ror ptr,x
        ror table,x
m_rti   rti
m_rts   rts
m_sbc   sbc (ptr,x)
        sbc ptr
        sbc #$2a
        sbc table
        sbc (ptr),y
        sbc ptr,x
        sbc table,y
        sbc table,x
m_sec   sec
m_sed   sed
m_sei   sei
m_sta   sta (ptr,x)
        sta ptr
        sta table
        sta (ptr),y
        sta ptr,x
        sta table,y
        sta table,x
m_stx   stx ptr
        stx table
        stx ptr,y
m_sty   sty ptr
        sty table
        sty ptr,x
m_tax   tax
m_tay   tay
m_tsx   tsx
m_txa   txa
m_txs   txs
m_tya   tya

; Zero-page operands in absolute modes, written as such.
forced  lda @w ptr
        ldx @w ptr,y
        sta @w $10,x
        lda @w $10,y         ; no zero-page form: an assembler keeps this one
        jsr $0010

; Undocumented opcodes and a jam code.
odd     .byte $07, ptr       ; slo ptr
        .byte $eb, $01       ; sbc #1 in its second byte
        .byte $a7, ptr       ; lax ptr
        .byte $02            ; jam

; Branches backward and forward, the farthest each way.
back    bne back+2-128
        beq ahead
        .fill 125, $ea
ahead   rts

vector  .word start
table   .byte range(256)
last    .byte $ad, $34       ; an instruction the end of the program cuts
