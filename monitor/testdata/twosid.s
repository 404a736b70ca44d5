; A version 3 PSID tune for two SIDs, the second at $D420 (the header's
; $42): each play call steps $D401 up and $D421 down.
; Built with: 64tass --quiet -b -o twosid.sid twosid.s  (see build.sh)

load    = $1000

        .text "PSID"
        .byte 0, 3                      ; version
        .byte 0, $7c                    ; data offset
        .byte >load, <load              ; load address
        .byte >init, <init              ; init address
        .byte >play, <play              ; play address
        .byte 0, 1                      ; songs
        .byte 0, 1                      ; start song
        .byte 0, 0, 0, 0                ; speed: vertical blank
name    .text "two sids"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
released .text "2027 redod"
        .fill 32 - (* - released)
        .byte 0, $14                    ; flags: PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte $42, 0                    ; second SID at $D420, no third

        .logical load
init    lda #$0f
        sta $d418
        sta $d438
        lda #$80
        sta $d421
        rts
play    inc up
        lda up
        sta $d401
        dec down
        lda down
        sta $d421
        rts
up      .byte 0
down    .byte $80
        .endlogical
