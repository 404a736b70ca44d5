; An RSID tune for redod-asm: CIA 2's timer A raises NMI every 124 cycles
; and the handler writes the next of eight volume samples to $D418; the
; main program waits in JMP *. `sid log` shows each write with its cycle.
; Built with: redod-asm -q -b -o digi.sid digi.s  (see build.sh)

load    = $3000

        *= load - $7e
        .text "RSID"
        .byte 0, 2                      ; version
        .byte 0, $7c                    ; data offset
        .byte 0, 0                      ; load address: in front of the data
        .byte >init, <init              ; init address
        .byte 0, 0                      ; play address: none
        .byte 0, 1                      ; songs
        .byte 0, 1                      ; start song
        .byte 0, 0, 0, 0                ; speed
name    .text "redod-asm digi"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
rel     .text "2027 redod"
        .fill 32 - (* - rel)
        .byte 0, $14                    ; flags: PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte 0, 0                      ; second and third SID
        .word load                      ; little-endian, in front of the data

init    sei
        lda #$35                        ; KERNAL out: the hardware vector serves
        sta $01
        lda #<nmi
        sta $fffa
        lda #>nmi
        sta $fffb
        ldx #0
        stx pos
        lda #123
        sta $dd04
        stx $dd05
        lda #$81
        sta $dd0d
        lda #$11
        sta $dd0e
idle    jmp idle
nmi     pha
        txa
        pha
        lda $dd0d
        ldx pos
        lda samples,x
        sta $d418
        inx
        txa
        and #7
        sta pos
        pla
        tax
        pla
        rti
pos     .byte 0
samples .byte $08, $0c, $0f, $0c, $08, $04, $00, $04
