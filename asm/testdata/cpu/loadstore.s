; Loads, stores, transfers and the stack, in every addressing mode, with the
; wraps in page zero, page one and at the top of memory, and page crossings.
; Ends in the trap at `success`; a failed check ends in the trap at `fail`.

        * = $1000
        .include "checks.inc"

data    = $3000

start   ldx #$ff
        txs
        cld
        cli                     ; the flag checks expect I clear
        clc                     ; and C and V clear, whatever state the
        clv                     ; program starts from
        lda #0
        sta step

; immediate, page zero and absolute
        lda #$42
        #checkp 0
        sta $10
        ldx $10
        #checkx $42
        stx data
        ldy data
        #checky $42
        sty $11
        lda $11
        #checka $42
        lda #0
        #checkp fZ
        lda #$80
        #checkp fN
        ldx #0
        #checkp fZ
        ldy #$ff
        #checkp fN

; page zero indexed: the address stays in page zero
        lda #0
        sta $0110
        lda #$99
        ldx #$11
        sta $ff,x               ; $0010
        #checkm $10, $99
        #checkm $0110, $00
        ldy #$22
        ldx $ee,y               ; $0010
        #checkx $99
        lda #$5a
        ldy #$01
        ldx #$20
        stx $f0,y               ; stx zp,y: $00f1
        #checkm $f1, $20
        sty $e1,x               ; $0001
        #checkm $01, $01
        ldy #$30
        ldx #$f0
        ldy $20,x               ; $0010
        #checky $99

; absolute indexed, in one page and across pages and the top of memory
        ldx #$0f
        lda #$11
        sta data+$f0,x          ; data+$ff
        ldx #$10
        lda #$22
        sta data+$f0,x          ; data+$100
        #checkm data+$ff, $11
        #checkm data+$100, $22
        ldx #$10
        lda data+$f0,x
        #checka $22
        ldy #$0f
        lda data+$f0,y
        #checka $11
        ldy #$02
        lda #$77
        sta $ffff,y             ; wraps to $0001
        #checkm $01, $77
        ldx #$02
        lda $ffff,x
        #checka $77
        ldy #$10
        ldx data+$f0,y
        #checkx $22
        ldx #$0f
        ldy data+$f0,x
        #checky $11
        lda #$33
        ldy #$05
        sta data+$200,y
        ldx data+$205
        #checkx $33

; (zp,x): the pointer and its high byte stay in page zero
        lda #<(data+$40)
        sta $ff
        lda #>(data+$40)
        sta $00
        lda #$3c
        ldx #$00
        sta ($ff,x)             ; pointer at $ff/$00
        #checkm data+$40, $3c
        lda #<(data+$41)
        sta $20
        lda #>(data+$41)
        sta $21
        lda #$c3
        ldx #$30
        sta ($f0,x)             ; $f0+$30 = $20
        #checkm data+$41, $c3
        ldx #$30
        lda ($f0,x)
        #checka $c3
        ldx #$00
        lda ($ff,x)
        #checka $3c

; (zp),y: one page, across pages, and a pointer at $ff
        lda #<(data+$3f0)
        sta $20
        lda #>(data+$3f0)
        sta $21
        ldy #$05
        lda #$e1
        sta ($20),y             ; data+$3f5
        ldy #$20
        lda #$e2
        sta ($20),y             ; data+$410
        #checkm data+$3f5, $e1
        #checkm data+$410, $e2
        ldy #$05
        lda ($20),y
        #checka $e1
        ldy #$20
        lda ($20),y
        #checka $e2
        lda #<(data+$500)
        sta $ff
        lda #>(data+$500)
        sta $00
        lda #$5e
        sta data+$503
        ldy #$03
        lda ($ff),y             ; pointer at $ff/$00
        #checka $5e

; transfers
        lda #$80
        tax
        #checkp fN
        #checkx $80
        lda #$00
        tay
        #checkp fZ
        #checky $00
        ldx #$7f
        txa
        #checkp 0
        #checka $7f
        ldy #$81
        tya
        #checka $81
        tsx
        #checkx $ff
        ldx #$00
        lda #$80                ; N set: TXS keeps it
        txs
        #checkp fN
        tsx
        #checkx $00

; the stack wraps inside page one
        lda #$ab                ; SP is 0
        pha                     ; $0100
        tsx
        #checkx $ff
        #checkm $0100, $ab
        lda #$cd
        pha                     ; $01ff
        #checkm $01ff, $cd
        lda #0
        pla
        #checka $cd
        pla
        #checka $ab
        tsx
        #checkx $00
        ldx #$ff
        txs
        lda #$00
        pha
        pla
        #checkp fZ
        lda #$90
        pha
        lda #$00
        pla
        #checkp fN

; code that writes its own operand runs what it wrote
        lda #$66
        sta patched+1
patched lda #$00
        #checka $66

success jmp success
fail    jmp fail
