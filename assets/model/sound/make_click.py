#!/usr/bin/env python3
"""Writes click.wav: a 25 ms decaying 2.2 kHz tone burst, 16-bit mono 22050 Hz."""
import math, struct, sys, wave

RATE = 22050
SAMPLES = int(RATE * 0.025)

def main(path):
    frames = bytearray()
    for i in range(SAMPLES):
        t = i / RATE
        env = math.exp(-t * 220.0)
        v = 0.8 * env * math.sin(2 * math.pi * 2200.0 * t)
        frames += struct.pack('<h', int(v * 32767))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))

if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'click.wav')
