; An RSID tune whose flag bit 1 says it is a BASIC program: its data is a
; BASIC line at $0801, which only a BASIC ROM runs.
; Built with: 64tass --quiet -b -o basic.sid basic.s  (see build.sh)

        .text "RSID"
        .byte 0, 2                      ; version
        .byte 0, $7c                    ; data offset
        .byte 0, 0                      ; load address: in front of the data
        .byte 0, 0                      ; init address: BASIC's RUN
        .byte 0, 0                      ; play address
        .byte 0, 1                      ; songs
        .byte 0, 1                      ; start song
        .byte 0, 0, 0, 0                ; speed
name    .text "basic tune"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
released .text "2027 redod"
        .fill 32 - (* - released)
        .byte 0, $16                    ; flags: BASIC, PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte 0, 0                      ; second and third SID
        .word $0801                     ; little-endian, in front of the data
        .logical $0801
        .word end, 10
        .byte $99, $22, $48, $49, $22, 0 ; 10 PRINT"HI"
end     .word 0
        .endlogical
