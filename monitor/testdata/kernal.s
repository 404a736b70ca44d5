; A PSID tune whose play address is 0: init points the KERNAL's IRQ vector
; ($0314/$0315) at its handler, which ends as handlers do with JMP $EA31.
; Each frame the handler counts: $D400 takes the frame number and $D404
; the control byte ctrl[frame & 3].
; Built with: 64tass --quiet -b -o kernal.sid kernal.s  (see build.sh)

load    = $1000

        .text "PSID"
        .byte 0, 2                      ; version
        .byte 0, $7c                    ; data offset
        .byte >load, <load              ; load address
        .byte >init, <init              ; init address
        .byte 0, 0                      ; play address: the IRQ init installs
        .byte 0, 1                      ; songs
        .byte 0, 1                      ; start song
        .byte 0, 0, 0, 0                ; speed: vertical blank
name    .text "kernal irq"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
released .text "2026 redod"
        .fill 32 - (* - released)
        .byte 0, $14                    ; flags: PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte 0, 0                      ; second and third SID

        .logical load
init    sei
        lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        lda #$0f
        sta $d418
        lda #0
        sta count
        cli
        rts
irq     inc count
        lda count
        sta $d400
        and #3
        tax
        lda ctrl,x
        sta $d404
        jmp $ea31
ctrl    .byte $10, $11, $20, $21
count   .byte 0
        .endlogical
