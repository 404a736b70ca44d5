; The undocumented opcodes: the combined read-modify-writes (also in decimal
; mode), SAX and LAX, the immediate ones, LAS, the unstable stores with and
; without a page crossing, and every NOP.
; Ends in the trap at `success`; a failed check ends in the trap at `fail`.

        * = $1000
        .include "checks.inc"

data    = $3000
ptr     = $20

start   ldx #$ff
        txs
        cld
        cli                     ; the flag checks expect I clear
        clc                     ; and C and V clear, whatever state the
        clv                     ; program starts from
        lda #0
        sta step
        lda #<data
        sta ptr
        lda #>data
        sta ptr+1

; SLO: ASL the byte, then ORA it
        lda #$81
        sta $10
        lda #$01
        slo $10
        #checka $03
        #checkp fC
        #checkm $10, $02
        lda #$40
        sta data+1
        lda #$01
        ldx #$01
        slo data,x
        #checka $81
        #checkp fN
        #checkm data+1, $80

; RLA: ROL the byte, then AND it
        lda #$80
        sta $10
        sec
        lda #$ff
        rla $10
        #checka $01
        #checkp fC
        #checkm $10, $01
        lda #$21
        sta data+2
        clc
        lda #$0f
        ldy #$02
        rla data,y
        #checka $02

; SRE: LSR the byte, then EOR it
        lda #$03
        sta $10
        lda #$ff
        sre $10
        #checka $fe
        #checkp fN.fC
        lda #$84
        sta data
        lda #$42
        ldx #$00
        sre (ptr,x)
        #checka $00
        #checkp fZ

; RRA: ROR the byte, then ADC it with ROR's carry
        lda #$03
        sta $10
        clc
        lda #$10
        rra $10                 ; $01, carry 1
        #checka $12
        #checkm $10, $01
        lda #$02
        sta data+3
        sed
        clc
        lda #$09
        ldy #$03
        rra (ptr),y             ; $01 in decimal
        cld
        #checka $10

; DCP: DEC the byte, then CMP it
        lda #$42
        sta $10
        lda #$41
        dcp $10
        #checkp fZ.fC
        #checkm $10, $41
        lda #$00
        sta data+4
        lda #$10
        dcp data+4
        #checkp 0
        #checkm data+4, $ff

; ISC: INC the byte, then SBC it
        lda #$0f
        sta $10
        sec
        lda #$10
        isb $10
        #checka $00
        #checkp fZ.fC
        lda #$09
        sta data+5
        sed
        sec
        lda #$20
        ldx #$05
        isb data,x              ; $0a in decimal
        cld
        #checka $10
        #checkm data+5, $0a

; SAX stores A AND X; LAX loads both
        lda #$f0
        ldx #$3c
        sax $10
        #checkm $10, $30
        ldy #$01
        sax $10,y
        #checkm $11, $30
        sax data+6
        #checkm data+6, $30
        lda #$80
        sta data+7
        lda #0
        ldx #0
        clc
        lax data+7
        #checka $80
        #checkx $80
        #checkp fN
        lda #$00
        sta $12
        ldy #$02
        lax $10,y
        #checkp fZ
        lda #$55
        sta data+$108
        ldy #$08
        lax data+$100,y
        #checkx $55
        lda #$66
        sta data+$1ff
        lda #$ff
        sta $22
        lda #>(data+$100)
        sta $23
        ldy #$00
        lax ($22),y
        #checka $66
        #checkx $66
        ldx #$00
        lax (ptr,x)
        #checka $84/2

; the immediate ones
        lda #$ff
        anc #$80
        #checkp fN.fC
        sec
        lda #$ff
        .byte $2b, $7f          ; ANC #$7f through its second opcode
        #checkp 0
        lda #$ff
        alr #$03
        #checka $01
        #checkp fC
        sec
        lda #$ff
        arr #$ff
        #checka $ff
        #checkp fN.fC
        clc
        lda #$ff
        arr #$40
        #checka $20
        #checkp fV
        sed
        sec
        lda #$ff
        arr #$ff                ; both digits corrected in decimal mode
        cld
        #checka $55
        #checkp fN.fC
        clc
        lda #$f0
        ldx #$3c
        sbx #$10
        #checkx $20
        #checkp fC
        sec
        sbx #$21                ; A AND X = $20
        #checkx $ff
        #checkp fN
        sec
        lda #$10
        .byte $eb, $01          ; SBC #$01
        #checka $0f
        lda #$11
        ldx #$f0
        ane #$ff
        #checka $f0
        lda #$00
        ldx #$ff
        ane #$ff
        #checka $ee
        lda #$01
        lxa #$5a
        #checka $4a
        #checkx $4a

; LAS: A, X and SP become the byte AND SP
        tsx
        stx saved
        ldx #$f3
        txs
        lda #$5c
        sta data+9
        ldy #$09
        las data,y
        tsx
        stx $10
        ldx saved
        txs
        #checka $50
        #checkm $10, $50

; the unstable stores: the register AND (H + 1), and on a page crossing
; that value as the high byte of the address too
        lda #$ff
        ldx #$3f
        ldy #$05
        sha data,y              ; $3f AND $31
        #checkm data+5, $31
        ldx #$ff
        shx data+$10,y
        #checkm data+$15, $31
        ldy #$ff
        ldx #$05
        shy data+$20,x
        #checkm data+$25, $31
        lda #<(data+$f0)
        sta ptr
        lda #$f1                ; A AND X = $f1, AND $31 = $31 ...
        ldx #$ff
        ldy #$20
        sha (ptr),y             ; ... crossing to data+$110: written at $3110
        #checkm $3110, $31
        lda #$fe                ; A AND X = $fe, AND $31 = $30
        ldx #$ff
        ldy #$20
        sha data+$f0,y          ; crossing: written at $3010, not $3110
        #checkm $3010, $30
        #checkm $3110, $31
        ldx #$fe
        shx data+$e1,y          ; $3101 would be, $3001 is written
        #checkm $3001, $30
        ldy #$fc
        ldx #$40
        shy data+$c2,x          ; $3102 would be, $3002 is written
        #checkm $3002, $30
        tsx
        stx saved
        lda #$f3
        ldx #$3f
        ldy #$07
        tas data,y              ; SP = $33, $33 AND $31
        tsx
        stx $10
        ldx saved
        txs
        #checkm $10, $33
        #checkm data+7, $31

; every NOP leaves registers, flags and memory alone
        lda #$5a
        ldx #$01
        ldy #$02
        sec
        .byte $1a, $3a, $5a, $7a, $da, $fa, $ea
        .byte $80, $ff, $82, $ff, $89, $ff, $c2, $ff, $e2, $ff
        .byte $04, $10, $44, $10, $64, $10
        .byte $14, $10, $34, $10, $54, $10, $74, $10, $d4, $10, $f4, $10
        .byte $0c, $00, $30
        .byte $1c, $ff, $30, $3c, $ff, $30, $5c, $00, $30
        .byte $7c, $ff, $30, $dc, $00, $30, $fc, $ff, $30
        #checka $5a
        #checkx $01
        #checky $02
        #checkp fC
        #checkm $10, $33        ; as TAS's check left it

success jmp success
fail    jmp fail
