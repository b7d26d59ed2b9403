/*
 * Runs the PDF417 encoder through its settings, then encode and image, in a fixed order. On
 * failure it records the negative step, and for encode or image the encoder's own code (encode
 * must return 1, makeImage 0).
 */
#include "printing/pdf.h"

#include "core/princ.h"
#include "platform/barcode/Pdf417.h"

bool Generar_Imagen(Datos_Pdf& datos)
{
    // Reset first so no step, code or image from an earlier call survives a failure.
    datos.Paso = 0;
    datos.Codigo = 0;
    datos.Imagen = QImage();
    auto fail = [&](long paso, long codigo = 0) {
        datos.Paso = paso;
        datos.Codigo = codigo;
        return false;
    };
    std::unique_ptr<barcode::Pdf417Encoder> enc = barcode::makeEncoder();
    if (!enc->disableMacro()) return fail(-6);
    if (!enc->setBinaryMode(false)) return fail(-7);
    if (!enc->setDefaults()) return fail(-1);
    if (!enc->setEccPercent(30)) return fail(-2);
    if (!enc->setModuleAspect(6)) return fail(-8);

    enc->setInput(datos.Texto.toLatin1());
    enc->setOutputFile(datos.Archivo);
    if (!enc->setOutputDensity(barcode::densityCode(VarDPI))) return fail(-3);
    const int rcEncode = enc->encode(int(datos.Texto.size()));
    if (rcEncode != 1) return fail(-4, rcEncode);
    const int rcImage = enc->makeImage();
    if (rcImage != 0) return fail(-5, rcImage);
    datos.Imagen = enc->madeImage();
    return true;
}
