; A PSID tune whose play address is 0: init points the KERNAL's IRQ vector
; ($0314/$0315) at its handler, which ends with JMP $EA7E, the KERNAL's end
; that acknowledges CIA 1 before it pulls the registers. Each call counts
; into $D400.
; Built with: 64tass --quiet -b -o ea7e.sid ea7e.s  (see build.sh)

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
name    .text "ea7e end"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
released .text "2027 redod"
        .fill 32 - (* - released)
        .byte 0, $14                    ; flags: PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte 0, 0                      ; second and third SID

        .logical load
init    lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        rts
irq     inc $d400
        jmp $ea7e
        .endlogical
