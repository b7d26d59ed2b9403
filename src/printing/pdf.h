#pragma once
// The PDF417 image step: the cleaned record written as "Mancha.rv4" through the encoder
// (platform/barcode), at the density VarDPI.

#include <QImage>
#include <QString>

struct Datos_Pdf {
    QString Texto;    // the text to encode (plain ASCII after the clean-up)
    long Paso = 0;    // 0 after success, else the step that failed (-1 .. -8)
    long Codigo = 0;  // the encoder's own code of a failed encode (-4) or image (-5)
    QString Archivo;  // full path of the image file
    QImage Imagen;    // after success, the image written, when the encoder keeps it
};

// Encodes `datos.Texto` into `datos.Archivo`, which the encoder writes over the old image
// whatever its permissions (Pdf417.h); a failure before the image is made leaves the old image as
// it was.
bool Generar_Imagen(Datos_Pdf& datos);
