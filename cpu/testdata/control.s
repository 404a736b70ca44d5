; Branches taken and not taken (also across pages), JMP absolute and
; indirect (with the pointer at the end of a page), JSR and RTS (also with
; the stack wrapping), BRK and RTI through the IRQ vector, PHP and PLP.
; Ends in the trap at `success`; a failed check ends in the trap at `fail`.

        * = $1000
        .include "checks.inc"

data    = $3000
depth   = $10
seen    = $11                   ; what the BRK handler found
brkp    = $12
brkret  = $13

start   ldx #$ff
        txs
        cld
        cli                     ; the flag checks expect I clear
        clc                     ; and C and V clear, whatever state the
        clv                     ; program starts from
        lda #0
        sta step

; every branch, taken and not taken
        lda #$80                ; N
        bpl ahead27
        bmi ahead28
ahead27 jmp fail
ahead28 lda #$00                ; not N
        bmi ahead31
        bpl ahead32
ahead31 jmp fail
ahead32 lda #$40                ; V from BIT
        sta data
        bit data
        bvc ahead37
        bvs ahead38
ahead37 jmp fail
ahead38 clv
        bvs ahead41
        bvc ahead42
ahead41 jmp fail
ahead42 sec
        bcc ahead45
        bcs ahead46
ahead45 jmp fail
ahead46 clc
        bcs ahead49
        bcc ahead50
ahead49 jmp fail
ahead50 lda #0                  ; Z
        bne ahead53
        beq ahead54
ahead53 jmp fail
ahead54 lda #1
        beq ahead57
        bne ahead58
ahead57 jmp fail
ahead58 #checka 1

; branches whose target lies in another page, forward and back
        jmp cross
        .align $100, $ea
        .fill $f0, $ea
cross   ldx #3
back65  dex
        .fill 14, $ea           ; NOPs up to the next page
        bne back65                   ; back across the page
        #checkx 0
        clc
        jmp fwd
        .align $100, $ea
        .fill $f8, $ea
fwd     bcc ahead76             ; forward across the page
        jmp fail
        .fill $10, $ea
ahead76 #checkp fZ              ; Z of the loop's end

; JMP indirect takes the pointer's high byte from the start of its page
        lda #<via
        sta data+$ff
        lda #>via
        sta data
        lda #>fail
        sta data+$100
        jmp (data+$ff)
        jmp fail
via     lda #<onward
        sta data+$10
        lda #>onward
        sta data+$11
        jmp (data+$10)
        jmp fail
onward  #checka >onward

; JSR pushes the address of its own last byte; RTS returns behind it
        lda #0
        sta depth
        jsr level1
        #checkm depth, 3
        tsx
        #checkx $ff
        jsr pushed
ret1    #checkm data, <(ret1-1)
        #checkm data+1, >(ret1-1)

; the stack wraps inside page one across JSR and RTS
        ldx #$00
        txs
        jsr pushed              ; pushes $0100 and $01ff
ret2    tsx
        stx depth
        ldx #$f0                ; the checks' own pushes stay clear
        txs
        #checkm depth, $00
        #checkm $0100, >(ret2-1)
        #checkm $01ff, <(ret2-1)
        ldx #$ff
        txs

; BRK: the handler sees I set, the pushed P with B set and the address two
; bytes on; RTI comes back there with the flags of before
        lda #<handler
        sta $fffe
        lda #>handler
        sta $ffff
        sed
        sec
        lda #$80                ; N, D, C
brkaddr brk
        .byte $ea               ; skipped
        #checkp fN.fD.fC
        cld
        #checkm brkp, fN.fD.fC.$30
        #checkm seen, fN.fD.fI.fC.$30
        #checkm brkret, <(brkaddr+2)

; RTI takes P from the stack, bits 4 and 5 aside, and does not add 1 to PC
        lda #>rtiback
        pha
        lda #<rtiback
        pha
        lda #$ff
        pha
        rti
        jmp fail
rtiback #checkp $cf
        lda #$00
        pha
        plp
        #checkp 0
        lda #$ff
        pha
        plp
        php
        pla
        cld
        cli
        #checka $ff
        jmp success

level1  inc depth
        jsr level2
        rts
level2  inc depth
        jsr level3
        rts
level3  inc depth
        rts

; stores the return address the caller's JSR pushed
pushed  tsx
        lda $0101,x
        sta data
        lda $0102,x
        sta data+1
        rts

handler php
        pla
        sta seen
        tsx
        lda $0101,x             ; the pushed P
        sta brkp
        lda $0102,x             ; the pushed address, low byte
        sta brkret
        rti

success jmp success
fail    jmp fail
