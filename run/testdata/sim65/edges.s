; The edges of sim65's calls: a write of 0 bytes, bad file handles, reads
; past the end of a file, a second close and a missing file. Each result
; (AX) is written as two bytes, low byte first, and a line end.
        .import _open, _read, _write, _close, pushax
        .export _main

O_RDONLY = $01

        .code
_main:
        ; write (1, text, 0)
        lda #1
        ldx #0
        jsr pushax
        lda #<text
        ldx #>text
        jsr pushax
        lda #0
        ldx #0
        jsr _write
        jsr show
        ; write (99, text, 3)
        lda #99
        ldx #0
        jsr pushax
        lda #<text
        ldx #>text
        jsr pushax
        lda #3
        ldx #0
        jsr _write
        jsr show
        ; read (99, buffer, 3)
        lda #99
        ldx #0
        jsr pushax
        lda #<buffer
        ldx #>buffer
        jsr pushax
        lda #3
        ldx #0
        jsr _read
        jsr show
        ; close (99)
        lda #99
        ldx #0
        jsr _close
        jsr show
        ; fd = open ("in.txt", O_RDONLY)
        lda #<name
        ldx #>name
        jsr pushax
        lda #O_RDONLY
        ldx #0
        jsr pushax
        ldy #4
        jsr _open
        sta fd
        stx fd+1
        jsr shown_fd
        jsr read_some   ; the whole file
        jsr show
        jsr read_some   ; past its end
        jsr show
        jsr read_some   ; again
        jsr show
        lda fd
        ldx fd+1
        jsr _close
        jsr show
        lda fd
        ldx fd+1
        jsr _close      ; closed already
        jsr show
        ; open ("nothere", O_RDONLY)
        lda #<missing
        ldx #>missing
        jsr pushax
        lda #O_RDONLY
        ldx #0
        jsr pushax
        ldy #4
        jsr _open
        jsr show
        lda #0
        rts

; Shows 1 for a file number above the standard three (its value is the
; host's), 0 for any other.
shown_fd:
        lda #0
        ldx fd+1
        bne :+
        ldx fd
        cpx #3
        bcc :+
        lda #1
:       ldx #0
        jmp show

; read (fd, buffer, 40)
read_some:
        lda fd
        ldx fd+1
        jsr pushax
        lda #<buffer
        ldx #>buffer
        jsr pushax
        lda #40
        ldx #0
        jmp _read

; Writes AX, low byte first, and a line end on standard output.
show:
        sta line
        stx line+1
        lda #1
        ldx #0
        jsr pushax
        lda #<line
        ldx #>line
        jsr pushax
        lda #3
        ldx #0
        jmp _write

        .rodata
text:   .byte "xyz"
name:   .asciiz "in.txt"
missing: .asciiz "nothere"

        .data
line:   .byte 0, 0, 10

        .bss
fd:     .res 2
buffer: .res 40
