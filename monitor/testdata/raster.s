; A PSID tune whose play address is 0, played by the VIC-II's raster
; interrupt: init asks for line $30 and points the hardware vector at its
; handler. The handler reads $D019 to see which source fired: only when the
; raster flag is set does it count, acknowledge and write the count to
; $D400 and $D401; any other entry leaves the SID silent.
; Built with: 64tass --quiet -b -o raster.sid raster.s  (see build.sh)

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
name    .text "raster irq"
        .fill 32 - (* - name)
author  .text "the redod developers"
        .fill 32 - (* - author)
released .text "2027 redod"
        .fill 32 - (* - released)
        .byte 0, $14                    ; flags: PAL, 6581
        .byte 0, 0                      ; start page, page length
        .byte 0, 0                      ; second and third SID

        .logical load
init    sei
        lda #$35                        ; KERNAL out: the hardware vector serves
        sta $01
        lda #<irq
        sta $fffe
        lda #>irq
        sta $ffff
        lda #$30
        sta $d012
        lda $d011
        and #$7f
        sta $d011
        lda #$01
        sta $d01a
        lda #$0f
        sta $d418
        lda #0
        sta count
        rts
irq     pha
        lda $d019
        and #$01
        beq none
        sta $d019
        inc count
        lda count
        sta $d400
        sta $d401
none    pla
        rti
count   .byte 0
        .endlogical
