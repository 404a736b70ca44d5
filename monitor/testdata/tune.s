; A small PSID tune as music collections hold them: a version 2 header whose
; load address is 0, so the two bytes in front of the data give it; then a
; player whose init routine sets the volume and whose play routine steps a
; note through a table once a frame.
; Built with: 64tass --quiet -b -o tune.sid tune.s  (see build.sh)

load    = $1000

        .text "PSID"
        .byte 0, 2                      ; version
        .byte 0, $7c                    ; data offset
        .byte 0, 0                      ; load address: in front of the data
        .byte >init, <init              ; init address
        .byte >play, <play              ; play address
        .byte 0, 1                      ; songs
        .byte 0, 1                      ; start song
        .byte 0, 0, 0, 0                ; speed: vertical blank for every song
name    .text "redod test tune"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
released .text "2024 redod"
        .fill 32 - (* - released)
        .byte 0, $14                    ; flags: PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte 0, 0                      ; second and third SID
        .word load                      ; little-endian, in front of the data

        .logical load
init    lda #$0f
        sta $d418
        lda #0
        sta step
        rts
play    ldx step
        lda notes,x
        sta $d401
        inx
        cpx #len(notes)
        bne +
        ldx #0
+       stx step
        rts
notes   .byte $11, $13, $15, $17
step    .byte 0
        .endlogical
