; Test cartridge for the save-state readers: an MMC3 board (mapper 4) with
; battery-backed work RAM and horizontal mirroring. At reset it writes a known
; pattern at every address the game's statistics live at, puts two team
; abbreviations into name-table page 0 and then waits forever.
;
; The pattern (all values hexadecimal):
;   team 1 stretch  $6406-$650A: byte i = (0B + 25 * i) mod 100
;   team 2 stretch  $650B-$660F: byte i = (C8 + 35 * i) mod 100
;   injury flags    $6500: C6 30 09     $6605: A5 FF 0C
;   extra bytes     $668E: 12 F0
;   side tables     $7F80: 80 + i (i = 0..10)   $7F8B: FF - i
;   score bytes     $0395: 07 00 0A 03 14  00 07 00 07 0E
;   abbreviations   $21A2: "QLN"   $21C2: "FOX"

.segment "HEADER"
    .byte "NES", $1A
    .byte 2             ; 2 x 16 KiB PRG ROM
    .byte 1             ; 1 x 8 KiB CHR ROM
    .byte $42           ; mapper 4 (low nibble), battery, horizontal mirroring
    .byte $00           ; mapper 4 (high nibble)
    .byte 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
ptr:    .res 2
count:  .res 2
value:  .res 1
step:   .res 1

.segment "CODE"

TEAM1       = $6406
TEAM2       = $650B
STRETCH     = 261
FLAGS1      = TEAM1 + 250
FLAGS2      = TEAM2 + 250
EXTRA       = $668E
SIDE1       = $7F80
SIDE2       = $7F8B
SCORE       = $0395

reset:
    sei
    cld
    ldx #$FF
    txs
    lda #$00
    sta $2000           ; no NMI
    sta $2001           ; rendering off
    bit $2002
@vblank1:
    bit $2002
    bpl @vblank1
@vblank2:
    bit $2002
    bpl @vblank2

    lda #$80
    sta $A001           ; PRG-RAM enabled, writes allowed
    lda #$01
    sta $A000           ; horizontal mirroring

    ; team 1 stretch
    lda #<TEAM1
    sta ptr
    lda #>TEAM1
    sta ptr+1
    lda #$0B
    sta value
    lda #$25
    sta step
    jsr fill_stretch

    ; team 2 stretch
    lda #<TEAM2
    sta ptr
    lda #>TEAM2
    sta ptr+1
    lda #$C8
    sta value
    lda #$35
    sta step
    jsr fill_stretch

    ldx #0
@fixed:
    lda flags1_data,x
    sta FLAGS1,x
    lda flags2_data,x
    sta FLAGS2,x
    inx
    cpx #3
    bne @fixed

    lda #$12
    sta EXTRA
    lda #$F0
    sta EXTRA+1

    ldx #0
@side:
    txa
    clc
    adc #$80
    sta SIDE1,x
    txa
    eor #$FF
    sta SIDE2,x
    inx
    cpx #11
    bne @side

    ldx #0
@score:
    lda score_data,x
    sta SCORE,x
    inx
    cpx #10
    bne @score

    ; abbreviations, written while rendering is off
    bit $2002
    lda #$21
    sta $2006
    lda #$A2
    sta $2006
    ldx #0
@name1:
    lda name1_data,x
    sta $2007
    inx
    cpx #3
    bne @name1
    bit $2002
    lda #$21
    sta $2006
    lda #$C2
    sta $2006
    ldx #0
@name2:
    lda name2_data,x
    sta $2007
    inx
    cpx #3
    bne @name2

forever:
    jmp forever

; Writes STRETCH bytes at ptr: value, value + step, value + 2 * step, ...
fill_stretch:
    lda #<STRETCH
    sta count
    lda #>STRETCH
    sta count+1
    ldy #0
@loop:
    lda value
    sta (ptr),y
    clc
    adc step
    sta value
    inc ptr
    bne @counted
    inc ptr+1
@counted:
    lda count
    bne @low
    dec count+1
@low:
    dec count
    lda count
    ora count+1
    bne @loop
    rts

nmi:
irq:
    rti

flags1_data: .byte $C6, $30, $09
flags2_data: .byte $A5, $FF, $0C
score_data:  .byte $07, $00, $0A, $03, $14, $00, $07, $00, $07, $0E
name1_data:  .byte "QLN"
name2_data:  .byte "FOX"

.segment "VECTORS"
    .word nmi, reset, irq

.segment "CHARS"
    .res $2000, $00
