// The captions, tool tips and pictures of the representatives and annex windows.

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "annexes/vistas.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/captions.h"
#include "support/fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

using testsupport::tabPage;

class CaptionsTest : public testsupport::ProgramFolderTest {};

// The caption of a row of the window that has no name of its own.
QLabel* rotulo(QWidget* w, const QString& texto)
{
    // findChildren searches all descendants in order, so this returns the first label whose text
    // matches exactly; a second label with the same text cannot be reached this way, and no match
    // gives null.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == texto) return l;
    return nullptr;
}

TEST_F(CaptionsTest, TheRepresentativesWindow)
{
    frmRepresentantes ventana;
    vistas::Representantes f(ventana);
    // Each entry names a control, gives the widget, its expected caption and, where listed, its
    // expected tool tip; entries with a null caption list only a tool tip. Tab captions are read
    // from each tab's page widget through tabPage. The ampersands stay in the expected text
    // because they mark the shortcut letters. The three union rows without a control name are
    // located with rotulo, and the third of them carries a tool tip. The mask boxes' tool tips
    // spell out their input patterns, such as ##-########-# and dd/mm/aaaa.
    testsupport::expectCaptions(&ventana, {
        {"frmRepresentantes", &ventana, "Representantes de la Entidad"},
        {"SSTab2(0)", tabPage(f.SSTab2, 0), "&Responsables de Sociedades"},
        {"SSTab2(1)", tabPage(f.SSTab2, 1), "&Unipersonales"},
        {"SSTab2(2)", tabPage(f.SSTab2, 2), "Unión &Transitoria de Empresas"},
        {"fraRubro9", f.fraRubro9, "(9)  Nómina Responsables de la Entidad / Integrantes Soc. de Hecho / Responsables Soc. Adm. de UTE"},
        {"fraRubro10", f.fraRubro10, "(10)  Personas Individuales"},
        {"fraRubro11", f.fraRubro11, "(11)  Unión Transitoria de Empresas - Otros Agrupamientos Similares -"},
        {"fraRubro12", f.fraRubro12, "(12)  Sucesiones Indivisas"},
        {"optRes(0)", f.optRes[0], "&1er Responsable"},
        {"optRes(1)", f.optRes[1], "&2do Responsable", "Haga Click para ingresar/eliminar  el 2º Responsable"},
        {"optRes(2)", f.optRes[2], "&3er Responsable", "Haga Click para ingresar/eliminar el 3º Responsable"},
        {nullptr, nullptr, "Apellido y Nombres"},
        {nullptr, nullptr, "Domicilio Particular"},
        {nullptr, nullptr, "Tipo y Nº de Documento"},
        {nullptr, nullptr, "Cargo que Desempeña"},
        {nullptr, nullptr, "Carácter de la Firma"},
        {"cmbRTipoDoc(0)", f.cmbRTipoDoc[0], nullptr, "Seleccione el Tipo de Documento"},
        {"cmbRTipoDoc(1)", f.cmbRTipoDoc[1], nullptr, "Seleccione el Tipo de Documento"},
        {"cmbRTipoDoc(2)", f.cmbRTipoDoc[2], nullptr, "Seleccione el Tipo de Documento"},
        {nullptr, nullptr, "Fecha de Nacimiento"},
        {nullptr, nullptr, "Nacionalidad"},
        {nullptr, nullptr, "Estado Civil"},
        {nullptr, nullptr, "Sexo"},
        {nullptr, nullptr, "Apellido y Nombres del Padre"},
        {nullptr, nullptr, "Apellido y Nombres de la Madre"},
        {"cmbUTipoDoc", f.cmbUTipoDoc, nullptr, "Seleccione el Tipo de Documento"},
        {"mskUFechaNac", f.mskUFechaNac, nullptr, "dd/mm/aaaa"},
        {nullptr, nullptr, "Lugar y Fecha de Fallecimiento del Titular"},
        {nullptr, nullptr, "Ultimo Domicilio del Causante"},
        {nullptr, nullptr, "Caratulación de los Autos"},
        {nullptr, nullptr, "Juzgado donde se Tramita"},
        {"optUte(0)", f.optUte[0], "A&dministradora"},
        {"optUte(1)", f.optUte[1], "&2do Integrante", "Haga Click para ingresar/eliminar  el 2º Integrante"},
        {"optUte(2)", f.optUte[2], "&3er Integrante", "Haga Click para ingresar/eliminar el 3º Integrante"},
        {"(Razón Social)", rotulo(&ventana, "Razón Social de la Empresa"), "Razón Social de la Empresa"},
        {"(Domicilio Fiscal)", rotulo(&ventana, "Domicilio Fiscal"), "Domicilio Fiscal"},
        {"(Nº de Inscripción)", rotulo(&ventana, "Nº de Inscripción en I. B."), "Nº de Inscripción en I. B.",
         "Nº de Insc. en Ing. Brutos"},
        {nullptr, nullptr, "Nº  de C.U.I.T."},
        {"mskUteNombre(1)", f.mskUteNombre[1], nullptr, "Razón Social de la Empresa"},
        {"mskUteNombre(2)", f.mskUteNombre[2], nullptr, "Razón Social de la Empresa"},
        {"mskUteDomicilio(1)", f.mskUteDomicilio[1], nullptr, "Domicilio Fiscal"},
        {"mskUteDomicilio(2)", f.mskUteDomicilio[2], nullptr, "Domicilio Fiscal"},
        {"mskUteNumInsc(0)", f.mskUteNumInsc[0], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"mskUteNumInsc(1)", f.mskUteNumInsc[1], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"mskUteNumInsc(2)", f.mskUteNumInsc[2], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"mskUteCuit(0)", f.mskUteCuit[0], nullptr, "##-########-#"},
        {"cmdAceptar", f.cmdAceptar, "    &Aceptar", "Sale Validando los datos ingresados", true},
        {"cmdCerrar", f.cmdCerrar, "   &Cerrar", "Sale sin validar los datos ingresados", true},
    });
    // Only the second and third companies' name and address boxes carry a tool tip.
    EXPECT_EQ(f.mskUteNombre[0]->toolTip(), "");
    // These compare with an empty string, so a null tool tip passes as well as an empty one.
    EXPECT_EQ(f.mskUteDomicilio[0]->toolTip(), "");
}

TEST_F(CaptionsTest, TheAnnexWindow)
{
    frmAnexoPadron ventana;
    vistas::Anexo f(ventana);
    // This list covers the three tab pages, the new-company frame, the labels and boxes of both
    // columns, and the new-company captions. Of the nine new-company boxes only 1, 2, 7 and 8 are
    // listed: 1 and 7 carry the registration-number prompt, and 2 and 8 carry the CUIT pattern.
    // cmdAceptar is listed with a caption only, while cmdLimpiar also has a tool tip. The tab
    // captions are padded with spaces on both sides, and the padding is kept as written in the
    // expected strings.
    testsupport::expectCaptions(&ventana, {
        {"frmAnexoPadron", &ventana, "Anexo"},
        {"SSTab1(0)", tabPage(f.SSTab1, 0),
         "        C&omunicación  de Transferencia y Toma de Posesión           "},
        {"SSTab1(1)", tabPage(f.SSTab1, 1), "               &Fusión por Absorción               "},
        {"SSTab1(2)", tabPage(f.SSTab1, 2), "               &Escisión de Empresas               "},
        {"fraEE", f.fraEE, "  Datos de las nuevas Sociedades "},
        {"Label0(0)", f.Label0[0], "Apellido y Nombres o Razón Social del Comprador o Tomador"},
        {"Label0(1)", f.Label0[1], "Apellido y Nombres o Razón Social de la Absorbente"},
        {"Label1(0)", f.Label1[0], "N° de CUIT"},
        {"Label1(1)", f.Label1[1], "N° de CUIT"},
        {"mskCuit(0)", f.mskCuit[0], nullptr, "##-########-#"},
        {"mskCuit(1)", f.mskCuit[1], nullptr, "##-########-#"},
        {"Label2(0)", f.Label2[0], "N° de Inscripción I.B."},
        {"Label2(1)", f.Label2[1], "N° de Inscripción I.B."},
        {"mskNumInsc(0)", f.mskNumInsc[0], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"mskNumInsc(1)", f.mskNumInsc[1], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"Label3(0)", f.Label3[0], "Fecha de Toma de Posesión"},
        {"Label3(1)", f.Label3[1], "Fecha de Toma de Posesión"},
        {"mskFTP(0)", f.mskFTP[0], nullptr, "dd/mm/aaaa"},
        {"mskFTP(1)", f.mskFTP[1], nullptr, "dd/mm/aaaa"},
        {"Label6(0)", f.Label6[0], "Calle"},
        {"Label7(0)", f.Label7[0], "Nº"},
        {"Label8(0)", f.Label8[0], "Piso"},
        {"Label9(0)", f.Label9[0], "Of./Dpto."},
        {"Label10(0)", f.Label10[0], "Teléfono"},
        {"Label11(0)", f.Label11[0], "Cód. Postal"},
        {"Label5(0)", f.Label5[0], "Localidad"},
        {"Label4(0)", f.Label4[0], "Prov.  o  C.F."},
        {"Label6(1)", f.Label6[1], "Calle"},
        {"Label7(1)", f.Label7[1], "Nº"},
        {"Label8(1)", f.Label8[1], "Piso"},
        {"Label9(1)", f.Label9[1], "Of./Dpto."},
        {"Label10(1)", f.Label10[1], "Teléfono"},
        {"Label11(1)", f.Label11[1], "Cód. Postal"},
        {"Label5(1)", f.Label5[1], "Localidad"},
        {"Label4(1)", f.Label4[1], "Prov.  o  C.F."},
        {"lblEE(0)", f.lblEE[0], "Apellido y Nombres o Razón Social"},
        {"lblEE(1)", f.lblEE[1], "N° de Inscripción I.B."},
        {"lblEE(2)", f.lblEE[2], "N° de CUIT"},
        {"mskEE(1)", f.mskEE[1], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"mskEE(2)", f.mskEE[2], nullptr, "##-########-#"},
        {"mskEE(7)", f.mskEE[7], nullptr, "Ingrese el Nº Inscripción de Ingresos Brutos"},
        {"mskEE(8)", f.mskEE[8], nullptr, "##-########-#"},
        {"cmdLimpiar", f.cmdLimpiar, "&Limpiar", "Borra todos los datos ingresados en el Anexo"},
        {"cmdAceptar", f.cmdAceptar, "      &Aceptar"},
    });
}

}  // namespace
