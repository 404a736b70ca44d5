; Arithmetic, logic, compares, increments and shifts with their flags, and
; decimal ADC and SBC over every pair of decimal numbers 00 to 99 and both
; carries, checked against the same sums done in binary.
; Ends in the trap at `success`; a failed check ends in the trap at `fail`.

        * = $1000
        .include "checks.inc"

data    = $3000
i       = $10                   ; binary operands and result
j       = $11
ci      = $12
bi      = $13                   ; the operands in decimal
bj      = $14
want    = $15
tens    = $16
digits  = $3100                 ; decimal of 0 to 99

start   ldx #$ff
        txs
        cld
        cli                     ; the flag checks expect I clear
        clc                     ; and C and V clear, whatever state the
        clv                     ; program starts from
        lda #0
        sta step

; binary ADC
        clc
        lda #$50
        adc #$50
        #checka $a0
        #checkp fN.fV
        clc
        lda #$ff
        adc #$01
        #checka $00
        #checkp fZ.fC
        clc
        lda #$80
        adc #$ff
        #checka $7f
        #checkp fV.fC
        sec
        lda #$01
        adc #$01
        #checka $03
        #checkp 0
        lda #$20
        sta data
        clc
        lda #$10
        adc data
        #checka $30

; binary SBC
        sec
        lda #$00
        sbc #$01
        #checka $ff
        #checkp fN
        clc
        lda #$05
        sbc #$03
        #checka $01
        #checkp fC
        sec
        lda #$50
        sbc #$b0
        #checka $a0
        #checkp fN.fV
        sec
        lda #$42
        sbc #$42
        #checkp fZ.fC
        sec
        lda #$10
        .byte $eb, $01          ; SBC #$01 through its second opcode
        #checka $0f

; compares
        lda #$42
        cmp #$42
        #checkp fZ.fC
        cmp #$43
        #checkp fN
        cmp #$41
        #checkp fC
        ldx #$7f
        cpx #$80
        #checkp fN
        ldy #$00
        cpy #$00
        #checkp fZ.fC
        lda #$30
        sta data
        ldx #$30
        cpx data
        #checkp fZ.fC
        ldy #$31
        cpy data
        #checkp fC

; increments and decrements, in registers and memory
        clc
        ldx #$ff
        inx
        #checkp fZ
        #checkx $00
        dex
        #checkp fN
        #checkx $ff
        ldy #$7f
        iny
        #checkp fN
        dey
        #checkp 0
        #checky $7f
        lda #$ff
        sta data
        inc data
        #checkp fZ
        #checkm data, $00
        dec data
        #checkp fN
        #checkm data, $ff
        lda #$41
        sta $20
        inc $20
        #checkm $20, $42
        ldx #$05
        lda #$10
        sta data+5
        inc data,x
        dec $1b,x               ; $20
        #checkm data+5, $11
        #checkm $20, $41

; shifts and rotates
        lda #$81
        asl a
        #checka $02
        #checkp fC
        lsr a
        #checka $01
        #checkp 0
        lsr a
        #checkp fZ.fC
        lda #$40
        rol a                   ; carry in
        #checka $81
        #checkp fN
        ror a
        #checka $40
        #checkp fC
        lda #$84
        sta data
        lsr data
        #checkm data, $42
        sec
        ror data
        #checkm data, $a1
        asl data
        #checkm data, $42
        #checkp fC
        rol data
        #checkm data, $85
        ldx #$01
        lda #$21
        sta $21
        asl $20,x
        #checkm $21, $42
        lda #$80
        sta data+1
        clc
        rol data,x
        #checkm data+1, $00
        #checkp fZ.fC

; logic and BIT
        clc
        lda #$f0
        and #$0f
        #checkp fZ
        lda #$01
        ora #$80
        #checkp fN
        #checka $81
        eor #$81
        #checkp fZ
        lda #$3c
        sta data
        lda #$0f
        and data
        #checka $0c
        ora data
        #checka $3c
        eor data
        #checka $00
        lda #$c0
        sta data
        lda #$3f
        bit data
        #checkp fN.fV.fZ
        lda #$01
        sta $20
        bit $20
        #checkp 0

; the decimal numbers 00 to 99, made in binary
        ldx #0
        lda #0
        sta tens
        tay                     ; the ones digit
back214 tya
        ora tens
        sta digits,x
        iny
        cpy #10
        bne ahead225
        ldy #0
        lda tens
        clc
        adc #$10
        sta tens
ahead225 inx
        cpx #100
        bne back214

; decimal ADC: digits(i) + digits(j) + c is digits((i + j + c) mod 100),
; with the carry set from 100 on
        lda #0
        sta i
addi    lda #0
        sta j
addj    lda #0
        sta ci
addc    ldx i
        lda digits,x
        sta bi
        ldx j
        lda digits,x
        sta bj
        lda i                   ; the binary sum, less 100 when it carries
        clc
        adc j
        clc
        adc ci
        cmp #100
        bcc ahead251
        sbc #100
ahead251 tax
        lda digits,x
        sta want
        php                     ; C: the decimal carry expected
        lda ci
        lsr a                   ; the carry into the addition
        sed
        lda bi
        adc bj
        cld
        tax                     ; the sum
        pla                     ; P with the carry expected
        and #fC                 ; (AND keeps C, the decimal carry)
        sta saved
        lda #0
        rol a                   ; the decimal carry
        cmp saved
        beq ahead270
        jmp fail
ahead270 cpx want
        beq ahead273
        jmp fail
ahead273 inc ci
        lda ci
        cmp #2
        bne addc
        inc j
        lda j
        cmp #100
        bne addj
        inc i
        lda i
        cmp #100
        bne addi
        #checka 100

; decimal SBC: digits(i) - digits(j) - (1 - c) is digits of that difference
; mod 100, with the carry clear when it borrows
        lda #0
        sta i
subi    lda #0
        sta j
subj    lda #0
        sta ci
subc    ldx i
        lda digits,x
        sta bi
        ldx j
        lda digits,x
        sta bj
        lda ci                  ; the binary difference, plus 100 when it
        lsr a                   ; borrows
        lda i
        sbc j
        bcs ahead308
        adc #100
        clc
ahead308 tax
        lda digits,x
        sta want
        php                     ; C: the decimal carry expected
        lda ci
        lsr a
        sed
        lda bi
        sbc bj
        cld
        tax
        php
        pla
        and #fC
        sta saved
        pla
        and #fC
        cmp saved
        beq ahead328
        jmp fail
ahead328 cpx want
        beq ahead331
        jmp fail
ahead331 inc ci
        lda ci
        cmp #2
        bne subc
        inc j
        lda j
        cmp #100
        bne subj
        inc i
        lda i
        cmp #100
        bne subi
        #checka 100

success jmp success
fail    jmp fail
