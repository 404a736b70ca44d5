; A text scroller: a message moves smoothly right to left along screen row
; 12, a pixel a frame by the VIC's fine scroll, a character every 8 frames.

        .include "basic.inc"

screen  = $0400
row     = screen+12*40
raster  = $d012
ctrl2   = $d016
fine    = $fb                   ; fine scroll, 7 to 0
textptr = $fc                   ; next character of the message

start   sei
        lda #7
        sta fine
        lda #<message
        sta textptr
        lda #>message
        sta textptr+1
        ldx #39
        lda #" "
blank   sta row,x
        dex
        bpl blank
loop    lda #$fa
wait    cmp raster
        bne wait
        lda ctrl2
        and #$f8
        ora fine
        sta ctrl2
        dec fine
        bpl loop
        lda #7
        sta fine
        ; one character left, the next one in at the right
        ldx #0
move    lda row+1,x
        sta row,x
        inx
        cpx #39
        bne move
        ldy #0
        lda (textptr),y
        bne put
        lda #<message
        sta textptr
        lda #>message
        sta textptr+1
        lda (textptr),y
put     cmp #$40                ; signs keep their code, letters
        bcc store               ; take the upper-case screen codes
        and #$1f
store   sta row+39
        inc textptr
        bne loop
        inc textptr+1
        jmp loop

message .text "hello from the scroller ... "
        .rept 3
        .text "* "
        .next
        .null "and round again   "
