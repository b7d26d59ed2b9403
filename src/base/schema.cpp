/*
 * Holds the whole database schema as one SQL script, the fixed lists of jurisdictions and fiscal
 * treatments, and the reader for the activity nomenclature CSV. createDatabaseFile and the build
 * step that repairSchema gives the database layer both go through populateDatabase, which runs the
 * script and fills the fixed tables and the nomenclature in one transaction. The script is also
 * read back as text: schemaTables takes its table names from the CREATE TABLE lines, and
 * missingIndexes and addMissingIndexes take its plain CREATE INDEX statements so an older file
 * gains the indexes it lacks. A new database is built under a working name and renamed into place
 * only once it is complete and closed.
 */
#include "base/schema.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace core {

namespace {

// Names as the statements of the program spell them (matching ignores case). Types: `i`
// INTEGER, `f` REAL, `vc` TEXT COLLATE ES (the database layer's Spanish, case-insensitive
// order, so ORDER BY and = on these columns follow it), `dt` TEXT holding "yyyy-mm-dd" (plain
// order, which is date order).
// A few columns break the letter rule as their writers say (the annual exemption lines and
// amounts named with `i`). Keys are the ones the tables' rows keep; there are no foreign keys.
const char* const kSchema = R"SQL(
CREATE TABLE CNV_Jurisdiccion (
  jur_i_jurisdiccionid INTEGER NOT NULL PRIMARY KEY,
  jur_vc_descripcion TEXT COLLATE ES
);

CREATE TABLE CNV_Actividades (
  act_i_actividadesid INTEGER NOT NULL,
  act_vc_letra TEXT COLLATE ES NOT NULL,
  act_vc_descripcion TEXT COLLATE ES,
  act_vc_obs TEXT COLLATE ES,
  PRIMARY KEY (act_vc_letra, act_i_actividadesid)
);
CREATE UNIQUE INDEX CNV_Actividades_Codigo ON CNV_Actividades (act_i_actividadesid)
  WHERE act_i_actividadesid > 999;
-- Every code: the joins from a taxpayer's activities find their description by code alone.
CREATE INDEX CNV_Actividades_Id ON CNV_Actividades (act_i_actividadesid);

CREATE TABLE CNV_Comercializacion (
  COM_i_ComercializacionID INTEGER NOT NULL PRIMARY KEY,
  COM_vc_Descripcion TEXT COLLATE ES
);

CREATE TABLE CNV_AbreviaturaFiscal (
  ProvinciaID INTEGER NOT NULL PRIMARY KEY,
  Abreviatura TEXT COLLATE ES
);

CREATE TABLE cnv_Cdp (
  cdp_vc_cdp TEXT COLLATE ES PRIMARY KEY,
  cdp_vc_localidad TEXT COLLATE ES,
  cdp_i_jurisdiccionid INTEGER
);

CREATE TABLE CNV_Contribuyentes (
  con_i_cuit INTEGER NOT NULL PRIMARY KEY,
  con_i_inscripcionib INTEGER,
  con_vc_razonsoc TEXT COLLATE ES,
  con_i_personeriaid INTEGER,
  con_vc_inscripcionper TEXT COLLATE ES,
  con_dt_fecinsigj TEXT,
  con_i_duracion INTEGER,
  con_vc_feccierre TEXT COLLATE ES,
  con_i_jurLocal INTEGER,
  con_vc_ingbrutos TEXT COLLATE ES,
  con_dt_feclocal TEXT,
  con_i_veska INTEGER
);

CREATE TABLE CNV_Domicilio (
  dom_i_cuit INTEGER NOT NULL PRIMARY KEY,
  dom_vc_calle TEXT COLLATE ES,
  dom_i_callenumero INTEGER,
  dom_vc_cdp TEXT COLLATE ES,
  dom_vc_localidad TEXT COLLATE ES,
  Dom_i_Provincia INTEGER,
  dom_vc_callepiso TEXT COLLATE ES,
  dom_vc_oficina TEXT COLLATE ES,
  dom_vc_codzona TEXT COLLATE ES,
  dom_vc_telefono TEXT COLLATE ES,
  dom_vc_calle2 TEXT COLLATE ES,
  dom_i_callenumero2 INTEGER,
  dom_vc_cdp2 TEXT COLLATE ES,
  dom_vc_localidad2 TEXT COLLATE ES,
  Dom_i_Provincia2 INTEGER,
  dom_vc_callepiso2 TEXT COLLATE ES,
  dom_vc_oficina2 TEXT COLLATE ES,
  dom_vc_codzona2 TEXT COLLATE ES,
  dom_vc_telefono2 TEXT COLLATE ES
);

CREATE TABLE CNV_ContAct (
  coa_i_cuit INTEGER NOT NULL,
  coa_i_tipo INTEGER NOT NULL,
  coa_i_actividadesid INTEGER,
  coa_i_codarticulo INTEGER,
  Coa_i_ComecializacionID INTEGER,
  coa_dt_fecinic TEXT,
  PRIMARY KEY (coa_i_cuit, coa_i_tipo)
);

-- Only appended to: it may hold several rows for one activity, so it has no unique key.
CREATE TABLE CNV_ContActBajas (
  coab_i_cuit INTEGER NOT NULL,
  coab_i_tipo INTEGER,
  coab_i_actividadesid INTEGER,
  coab_i_codarticulo INTEGER,
  Coab_i_ComecializacionID INTEGER,
  coab_dt_fecinic TEXT,
  Coab_dt_FecBaja TEXT
);
CREATE INDEX CNV_ContActBajas_Cuit ON CNV_ContActBajas (coab_i_cuit);

CREATE TABLE CNV_ContJur (
  coj_i_cuit INTEGER NOT NULL,
  coj_i_jurisdiccionid INTEGER NOT NULL,
  coj_dt_fecinic TEXT,
  coj_vc_domicilio TEXT COLLATE ES,
  coj_dt_fecbaja TEXT,
  PRIMARY KEY (coj_i_cuit, coj_i_jurisdiccionid)
);

-- No key: each save deletes a kind before inserting it again.
CREATE TABLE CNV_Responsables (
  res_i_cuit INTEGER NOT NULL,
  res_i_tipo INTEGER,
  res_i_Indice INTEGER,
  res_vc_responsable TEXT COLLATE ES,
  res_vc_calle TEXT COLLATE ES,
  res_i_tipodoc INTEGER,
  res_i_documento INTEGER,
  res_vc_cargo TEXT COLLATE ES,
  res_vc_caracter TEXT COLLATE ES,
  res_dt_fecnac TEXT,
  res_vc_nacionalidad TEXT COLLATE ES,
  res_i_estcivilid INTEGER,
  res_i_sexo INTEGER,
  res_vc_apellidoM TEXT COLLATE ES,
  res_vc_apellidoP TEXT COLLATE ES,
  res_vc_ingbrutos TEXT COLLATE ES,
  res_i_cuitute INTEGER,
  res_vc_fallecimiento TEXT COLLATE ES,
  res_vc_autos TEXT COLLATE ES,
  res_vc_juzgado TEXT COLLATE ES
);
CREATE INDEX CNV_Responsables_Cuit ON CNV_Responsables (res_i_cuit, res_i_tipo);

-- CM01/CM02 staging: the header's number is never reused; the details carry it as their key.
CREATE TABLE CNV_PadronRpt (
  Prp_i_NumRep INTEGER PRIMARY KEY AUTOINCREMENT,
  Prp_i_Cuit INTEGER,
  Prp_vc_Fecha TEXT COLLATE ES,
  Prp_i_Tipo INTEGER,
  Prp_i_Impreso INTEGER,
  Prp_vc_Motivo TEXT COLLATE ES,
  Prp_i_CuitAnt INTEGER,
  Prp_i_InsAnt INTEGER,
  Prp_vc_RSocAnt TEXT COLLATE ES,
  Prp_i_InscripcionIB INTEGER,
  Prp_vc_RazonSoc TEXT COLLATE ES,
  Prp_vc_Personeria TEXT COLLATE ES,
  Prp_vc_InscripcionPer TEXT COLLATE ES,
  Prp_dt_FecInsIGJ TEXT,
  Prp_i_Duracion INTEGER,
  Prp_vc_FecCierre TEXT COLLATE ES,
  Prp_vc_Calle TEXT COLLATE ES,
  Prp_i_CalleNumero INTEGER,
  Prp_vc_Cdp TEXT COLLATE ES,
  Prp_vc_Localidad TEXT COLLATE ES,
  Prp_i_Provincia INTEGER,
  Prp_vc_CallePiso TEXT COLLATE ES,
  Prp_vc_Oficina TEXT COLLATE ES,
  Prp_vc_CodZona TEXT COLLATE ES,
  Prp_vc_Telefono TEXT COLLATE ES,
  Prp_vc_Calle2 TEXT COLLATE ES,
  Prp_i_CalleNumero2 INTEGER,
  Prp_vc_Cdp2 TEXT COLLATE ES,
  Prp_vc_Localidad2 TEXT COLLATE ES,
  Prp_i_Provincia2 INTEGER,
  Prp_vc_CallePiso2 TEXT COLLATE ES,
  Prp_vc_Oficina2 TEXT COLLATE ES,
  Prp_vc_CodZona2 TEXT COLLATE ES,
  Prp_vc_Telefono2 TEXT COLLATE ES,
  Prp_vc_Act0 TEXT COLLATE ES,
  Prp_vc_Act1 TEXT COLLATE ES,
  Prp_vc_Act2 TEXT COLLATE ES,
  Prp_vc_Act3 TEXT COLLATE ES,
  Prp_vc_Act4 TEXT COLLATE ES,
  Prp_vc_Act5 TEXT COLLATE ES,
  Prp_vc_Act6 TEXT COLLATE ES,
  Prp_vc_Act7 TEXT COLLATE ES,
  Prp_vc_Act8 TEXT COLLATE ES,
  Prp_vc_Act9 TEXT COLLATE ES,
  Prp_i_Veska INTEGER
);
CREATE INDEX CNV_PadronRpt_Cuit ON CNV_PadronRpt (Prp_i_Cuit);

CREATE TABLE CNV_PadronRpt2 (
  Prp_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prp_i_Cuit INTEGER,
  Prp_vc_Jur0 TEXT COLLATE ES,
  Prp_vc_Jur1 TEXT COLLATE ES,
  Prp_vc_Jur2 TEXT COLLATE ES,
  Prp_vc_Jur3 TEXT COLLATE ES,
  Prp_vc_Jur4 TEXT COLLATE ES,
  Prp_vc_Jur5 TEXT COLLATE ES,
  Prp_vc_Jur6 TEXT COLLATE ES,
  Prp_vc_Jur7 TEXT COLLATE ES,
  Prp_vc_Jur8 TEXT COLLATE ES,
  Prp_vc_Jur9 TEXT COLLATE ES,
  Prp_vc_Jur10 TEXT COLLATE ES,
  Prp_vc_Jur11 TEXT COLLATE ES
);
CREATE INDEX CNV_PadronRpt2_Cuit ON CNV_PadronRpt2 (Prp_i_Cuit);

CREATE TABLE CNV_PadronRpt3 (
  Prp_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prp_i_Cuit INTEGER,
  Prp_vc_Resp0 TEXT COLLATE ES,
  Prp_vc_Resp1 TEXT COLLATE ES,
  Prp_vc_Resp2 TEXT COLLATE ES,
  Prp_vc_Ute0 TEXT COLLATE ES,
  Prp_vc_Ute1 TEXT COLLATE ES,
  Prp_vc_Ute2 TEXT COLLATE ES,
  Prp_vc_Obs TEXT COLLATE ES,
  Prp_vc_Obs2 TEXT COLLATE ES,
  Prp_vc_Obs3 TEXT COLLATE ES,
  Prp_vc_Obs4 TEXT COLLATE ES,
  Prp_vc_Obs5 TEXT COLLATE ES,
  Prp_vc_Obs7 TEXT COLLATE ES,
  Prp_vc_Obs6 TEXT COLLATE ES
);
CREATE INDEX CNV_PadronRpt3_Cuit ON CNV_PadronRpt3 (Prp_i_Cuit);

CREATE TABLE CNV_PadronRpt4 (
  Prp_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prp_i_Cuit INTEGER,
  Prp_vc_Unipersonal1 TEXT COLLATE ES,
  Prp_vc_Unipersonal2 TEXT COLLATE ES,
  Prp_vc_Indivisas TEXT COLLATE ES,
  Prp_vc_Local TEXT COLLATE ES
);
CREATE INDEX CNV_PadronRpt4_Cuit ON CNV_PadronRpt4 (Prp_i_Cuit);

CREATE TABLE CNV_Declaraciones (
  Dec_i_Cuit INTEGER NOT NULL,
  Dec_i_JurisdiccionID INTEGER NOT NULL,
  Dec_vc_NroComp TEXT COLLATE ES,
  Dec_i_AnticipoAnio INTEGER NOT NULL,
  Dec_i_TipoDeclaracion INTEGER NOT NULL,
  Dec_i_NroRectifica INTEGER NOT NULL,
  Dec_i_Cerrada INTEGER,
  Dec_dt_FecVenc TEXT,
  Dec_i_Caracter INTEGER,
  Dec_i_Pago INTEGER,
  Dec_f_Anticipo04 REAL,
  Dec_f_RetYPers04 REAL,
  Dec_f_Otros04 REAL,
  Dec_f_SumaEsta04 REAL,
  Dec_f_SumaTodas04 REAL,
  Dec_f_BaseTodas04 REAL,
  Dec_f_ImpTodas04 REAL,
  Dec_f_BonosPNB REAL,
  Dec_f_CompensaPNB REAL,
  Dec_f_OtrosPNB REAL,
  Dec_f_AdicionalOC REAL,
  Dec_f_SaldoOC REAL,
  Dec_f_OtrosOC REAL,
  Dec_f_AdicionalOD REAL,
  Dec_f_RecargosOD REAL,
  Dec_f_OtrosOD REAL,
  Dec_f_Retensiones REAL,
  Dec_f_Persepciones REAL,
  Dec_f_SaldoFavor REAL,
  Dec_f_Creditos REAL,
  Dec_f_Intereses REAL,
  Dec_f_BaseEsta04 REAL,
  Dec_f_ImpEsta04 REAL,
  Dec_f_Impuesto REAL,
  Dec_f_TotIngresos REAL,
  Dec_f_CoefUnificado REAL,
  Dec_i_NumRep INTEGER,
  PRIMARY KEY (Dec_i_Cuit, Dec_i_AnticipoAnio, Dec_i_JurisdiccionID, Dec_i_TipoDeclaracion,
               Dec_i_NroRectifica)
);

CREATE TABLE CNV_DecAct (
  Dac_i_JurisdiccionID INTEGER NOT NULL,
  Dac_i_Cuit INTEGER NOT NULL,
  Dac_i_AnticipoAnio INTEGER NOT NULL,
  Dac_i_TipoDeclaracion INTEGER NOT NULL,
  Dac_i_NroRectifica INTEGER NOT NULL,
  Dac_i_ActividadesID INTEGER NOT NULL,
  Dac_i_CodArticulo INTEGER NOT NULL,
  Dac_i_ComercializacionID INTEGER NOT NULL,
  Dac_f_Alicuota REAL,
  Dac_f_BaseImp REAL,
  PRIMARY KEY (Dac_i_Cuit, Dac_i_AnticipoAnio, Dac_i_JurisdiccionID, Dac_i_TipoDeclaracion,
               Dac_i_NroRectifica, Dac_i_CodArticulo, Dac_i_ActividadesID,
               Dac_i_ComercializacionID)
);

-- CM03/CM04 staging.
CREATE TABLE CNV_PadronRptCM0304 (
  Prd_i_NumRep INTEGER PRIMARY KEY AUTOINCREMENT,
  Prd_i_Cuit INTEGER,
  Prd_i_Tipo INTEGER,
  Prd_i_Impreso INTEGER,
  Prd_vc_Fecha TEXT COLLATE ES,
  Prd_vc_RazSoc TEXT COLLATE ES,
  Prd_vc_JurSede TEXT COLLATE ES,
  Prd_vc_AntAnioRec TEXT COLLATE ES,
  Prd_vc_FecVto TEXT COLLATE ES,
  Prd_vc_NroInsc TEXT COLLATE ES,
  Prd_vc_TotRubro1 TEXT COLLATE ES,
  Prd_vc_SdoFav TEXT COLLATE ES,
  Prd_vc_Ret TEXT COLLATE ES,
  Prd_vc_Percep TEXT COLLATE ES,
  Prd_vc_PagNB TEXT COLLATE ES,
  Prd_vc_OtrosCred TEXT COLLATE ES,
  Prd_vc_SubFDGR TEXT COLLATE ES,
  Prd_vc_SubFCon TEXT COLLATE ES,
  Prd_vc_OtrosDeb TEXT COLLATE ES,
  Prd_vc_Intereses TEXT COLLATE ES,
  Prd_vc_SubTot2 TEXT COLLATE ES,
  Prd_vc_Creditos TEXT COLLATE ES,
  Prd_vc_Monto TEXT COLLATE ES,
  Prd_vc_Total2 TEXT COLLATE ES,
  Prd_vc_CoefUni TEXT COLLATE ES,
  Prd_vc_TotPais TEXT COLLATE ES,
  Prd_vc_Juris TEXT COLLATE ES,
  Prd_i_Presentacion INTEGER,
  Prd_i_Motivo INTEGER,
  Prd_vc_Cuitfmt TEXT COLLATE ES,
  Prd_vc_BonosPNB TEXT COLLATE ES,
  Prd_vc_CompenPNB TEXT COLLATE ES,
  Prd_vc_OtrosPNB TEXT COLLATE ES,
  Prd_vc_AdicOC TEXT COLLATE ES,
  Prd_vc_SaldoOC TEXT COLLATE ES,
  Prd_vc_OtrosOC TEXT COLLATE ES,
  Prd_vc_AdicOD TEXT COLLATE ES,
  Prd_vc_RecOD TEXT COLLATE ES,
  Prd_vc_OtrosOD TEXT COLLATE ES,
  Prd_vc_Anticipo04 TEXT COLLATE ES,
  Prd_vc_Reten04 TEXT COLLATE ES,
  Prd_vc_Otros04 TEXT COLLATE ES,
  Prd_vc_Suma104 TEXT COLLATE ES,
  Prd_vc_Suma204 TEXT COLLATE ES,
  Prd_vc_Base104 TEXT COLLATE ES,
  Prd_vc_Base204 TEXT COLLATE ES,
  Prd_vc_Impuesto104 TEXT COLLATE ES,
  Prd_vc_Impuesto204 TEXT COLLATE ES,
  Prd_vc_Subtotal04 TEXT COLLATE ES,
  Prd_vc_Pagado TEXT COLLATE ES,
  Prd_i_BinarioDeJur INTEGER,
  Prd_i_Veska INTEGER
);
CREATE INDEX CNV_PadronRptCM0304_Cuit ON CNV_PadronRptCM0304 (Prd_i_Cuit);
-- The print selection window's lists of one side (printed flag), whole or narrowed by period,
-- jurisdiction or both. An index ends in the row's key, Prd_i_NumRep, so each gives the forms of
-- its conditions newest first without a sort; the same indexes give a side's distinct periods and
-- jurisdictions one seek each.
CREATE INDEX CNV_PadronRptCM0304_Impreso ON CNV_PadronRptCM0304 (Prd_i_Impreso);
CREATE INDEX CNV_PadronRptCM0304_Periodo ON CNV_PadronRptCM0304 (Prd_i_Impreso, Prd_vc_AntAnioRec);
CREATE INDEX CNV_PadronRptCM0304_Juris ON CNV_PadronRptCM0304 (Prd_i_Impreso, Prd_vc_Juris);
CREATE INDEX CNV_PadronRptCM0304_PeriodoJuris ON CNV_PadronRptCM0304 (Prd_i_Impreso, Prd_vc_AntAnioRec, Prd_vc_Juris);

CREATE TABLE CNV_PadronRpt2CM0304 (
  Prd_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prd_i_Cuit INTEGER,
  Prd_vc_Act1 TEXT COLLATE ES,
  Prd_vc_Act2 TEXT COLLATE ES,
  Prd_vc_Act3 TEXT COLLATE ES,
  Prd_vc_Act4 TEXT COLLATE ES,
  Prd_vc_Act5 TEXT COLLATE ES,
  Prd_vc_Act6 TEXT COLLATE ES,
  Prd_vc_Act7 TEXT COLLATE ES,
  Prd_vc_Act8 TEXT COLLATE ES,
  Prd_vc_Act9 TEXT COLLATE ES,
  Prd_vc_Act10 TEXT COLLATE ES
);
CREATE INDEX CNV_PadronRpt2CM0304_Cuit ON CNV_PadronRpt2CM0304 (Prd_i_Cuit);

-- The annual declaration. The exemption lines are 49-character texts and the jurisdiction
-- amounts decimals, although their names carry the letter i.
CREATE TABLE CNV_DecAnual (
  DecAn_i_Cuit INTEGER NOT NULL,
  DecAn_i_Año INTEGER NOT NULL,
  DecAn_i_NroRectifica INTEGER NOT NULL,
  DecAn_f_NAI REAL,
  DecAn_f_MontoDesg REAL,
  DecAn_f_MontoLeyes REAL,
  DecAn_f_MontoIVA REAL,
  DecAn_f_TotalR3 REAL,
  DecAn_f_Alicuota REAL,
  DecAn_i_Exensiones01 TEXT COLLATE ES,
  DecAn_i_Exensiones02 TEXT COLLATE ES,
  DecAn_i_Exensiones03 TEXT COLLATE ES,
  DecAn_i_NumRep INTEGER,
  DecAn_vc_FecUltBalance TEXT COLLATE ES,
  DecAn_i_cerrada INTEGER,
  PRIMARY KEY (DecAn_i_Cuit, DecAn_i_Año, DecAn_i_NroRectifica)
);

CREATE TABLE CNV_DecAnualAct (
  DecAnAct_i_Cuit INTEGER NOT NULL,
  DecAnAct_i_Año INTEGER NOT NULL,
  DecAnAct_i_NroRectifica INTEGER NOT NULL,
  DecAnAct_i_ActividadesID INTEGER NOT NULL,
  DecAnAct_i_CodArticulo INTEGER NOT NULL,
  DecAnAct_i_ComercializacionID INTEGER NOT NULL,
  DecAnAct_f_IBD REAL,
  DecAnAct_f_ING REAL,
  DecAnAct_f_BING REAL,
  -- The article is part of the key: one activity and treatment may be declared under two articles.
  PRIMARY KEY (DecAnAct_i_Cuit, DecAnAct_i_Año, DecAnAct_i_NroRectifica,
               DecAnAct_i_ActividadesID, DecAnAct_i_CodArticulo, DecAnAct_i_ComercializacionID)
);

CREATE TABLE CNV_DecAnualJur (
  DecAnJur_i_Cuit INTEGER NOT NULL,
  DecAnJur_i_Año INTEGER NOT NULL,
  DecAnJur_i_NroRectifica INTEGER NOT NULL,
  DecAnJur_i_Jurisdiccion INTEGER NOT NULL,
  DecAnJur_i_CoefUnico REAL,
  DecAnJur_i_BaseImponible REAL,
  DecAnJur_i_Depositado REAL,
  DecAnJur_i_Retensiones REAL,
  DecAnJur_i_Percepciones REAL,
  DecAnJur_i_SaldoaFavor REAL,
  DecAnJur_i_Gastos REAL,
  DecAnJur_i_Ingresos REAL,
  DecAnJur_i_Fecha_Inic TEXT,
  DecAnJur_i_Fecha_Cese TEXT,
  PRIMARY KEY (DecAnJur_i_Cuit, DecAnJur_i_Año, DecAnJur_i_NroRectifica,
               DecAnJur_i_Jurisdiccion)
);

-- CM05 staging.
CREATE TABLE CNV_Padron1CM05 (
  Prd_i_NumRep INTEGER PRIMARY KEY AUTOINCREMENT,
  Prd_i_Cuit INTEGER,
  Prd_i_Tipo INTEGER,
  Prd_i_Impreso INTEGER,
  Prd_vc_Fecha TEXT COLLATE ES,
  Prd_vc_ApeNom TEXT COLLATE ES,
  Prd_vc_Domicilio TEXT COLLATE ES,
  Prd_vc_NroIns TEXT COLLATE ES,
  Prd_vc_Cuit TEXT COLLATE ES,
  Prd_vc_AñoRec TEXT COLLATE ES,
  Prd_vc_LinDIBNG TEXT COLLATE ES,
  Prd_vc_LinTot TEXT COLLATE ES,
  Prd_vc_LinExe1 TEXT COLLATE ES,
  Prd_vc_LinExe2 TEXT COLLATE ES,
  Prd_vc_LinExe3 TEXT COLLATE ES,
  Prd_vc_FecUltBalance TEXT COLLATE ES,
  Prd_i_Veska INTEGER
);
CREATE INDEX CNV_Padron1CM05_Cuit ON CNV_Padron1CM05 (Prd_i_Cuit);

CREATE TABLE CNV_Padron2CM05 (
  Prd_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prd_i_Cuit INTEGER,
  Prd_vc_LinJur1 TEXT COLLATE ES,
  Prd_vc_LinJur2 TEXT COLLATE ES,
  Prd_vc_LinJur3 TEXT COLLATE ES,
  Prd_vc_LinJur4 TEXT COLLATE ES,
  Prd_vc_LinJur5 TEXT COLLATE ES,
  Prd_vc_LinJur6 TEXT COLLATE ES,
  Prd_vc_LinJur7 TEXT COLLATE ES,
  Prd_vc_LinJur8 TEXT COLLATE ES
);
CREATE INDEX CNV_Padron2CM05_Cuit ON CNV_Padron2CM05 (Prd_i_Cuit);

CREATE TABLE CNV_Padron3CM05 (
  Prd_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prd_i_Cuit INTEGER,
  Prd_vc_LinJur9 TEXT COLLATE ES,
  Prd_vc_LinJur10 TEXT COLLATE ES,
  Prd_vc_LinJur11 TEXT COLLATE ES,
  Prd_vc_LinJur12 TEXT COLLATE ES,
  Prd_vc_LinJur13 TEXT COLLATE ES,
  Prd_vc_LinJur14 TEXT COLLATE ES,
  Prd_vc_LinJur15 TEXT COLLATE ES,
  Prd_vc_LinJur16 TEXT COLLATE ES,
  Prd_vc_LinJur17 TEXT COLLATE ES
);
CREATE INDEX CNV_Padron3CM05_Cuit ON CNV_Padron3CM05 (Prd_i_Cuit);

CREATE TABLE CNV_Padron4CM05 (
  Prd_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prd_i_Cuit INTEGER,
  Prd_vc_LinJur18 TEXT COLLATE ES,
  Prd_vc_LinJur19 TEXT COLLATE ES,
  Prd_vc_LinJur20 TEXT COLLATE ES,
  Prd_vc_LinJur21 TEXT COLLATE ES,
  Prd_vc_LinJur22 TEXT COLLATE ES,
  Prd_vc_LinJur23 TEXT COLLATE ES,
  Prd_vc_LinJur24 TEXT COLLATE ES,
  Prd_vc_TotJur TEXT COLLATE ES
);
CREATE INDEX CNV_Padron4CM05_Cuit ON CNV_Padron4CM05 (Prd_i_Cuit);

CREATE TABLE CNV_Padron5CM05 (
  Prd_i_NumRep INTEGER NOT NULL PRIMARY KEY,
  Prd_i_Cuit INTEGER,
  Prd_vc_LinAct1 TEXT COLLATE ES,
  Prd_vc_LinAct2 TEXT COLLATE ES,
  Prd_vc_LinAct3 TEXT COLLATE ES,
  Prd_vc_LinAct4 TEXT COLLATE ES,
  Prd_vc_LinAct5 TEXT COLLATE ES,
  Prd_vc_LinAct6 TEXT COLLATE ES,
  Prd_vc_LinAct7 TEXT COLLATE ES,
  Prd_vc_LinAct8 TEXT COLLATE ES,
  Prd_vc_LinAct9 TEXT COLLATE ES,
  Prd_vc_LinAct10 TEXT COLLATE ES,
  Prd_vc_LinAct11 TEXT COLLATE ES,
  Prd_vc_Obs TEXT COLLATE ES
);
CREATE INDEX CNV_Padron5CM05_Cuit ON CNV_Padron5CM05 (Prd_i_Cuit);
)SQL";

// The 24 jurisdictions of the agreement in code order, with their fiscal abbreviations.
const QList<Jurisdiction> kJurisdictions = {
    {901, "Ciudad de Buenos Aires (Capital Federal)", "CABA"},
    {902, "Buenos Aires", "BA"},
    {903, "Catamarca", "CAT"},
    {904, "Córdoba", "CBA"},
    {905, "Corrientes", "CTES"},
    {906, "Chaco", "CHA"},
    {907, "Chubut", "CHU"},
    {908, "Entre Ríos", "ER"},
    {909, "Formosa", "FSA"},
    {910, "Jujuy", "JUJ"},
    {911, "La Pampa", "LP"},
    {912, "La Rioja", "LR"},
    {913, "Mendoza", "MZA"},
    {914, "Misiones", "MNES"},
    {915, "Neuquén", "NQN"},
    {916, "Río Negro", "RN"},
    {917, "Salta", "SAL"},
    {918, "San Juan", "SJ"},
    {919, "San Luis", "SL"},
    {920, "Santa Cruz", "SC"},
    {921, "Santa Fe", "SF"},
    {922, "Santiago del Estero", "SDE"},
    {923, "Tierra del Fuego", "TDF"},
    {924, "Tucumán", "TUC"},
};

// Fiscal treatments: one digit each, 0 (none) first.
const QList<Treatment> kTreatments = {
    {0, "Sin Tratamiento Fiscal Particular"},
    {1, "Exento"},
    {2, "Alícuota Reducida"},
    {3, "Alícuota Diferencial"},
    {4, "Base Imponible Especial"},
    {5, "No Gravado"},
};

// Splits one CSV line (RFC 4180 quoting; a quoted field may not span lines here).
bool splitCsv(const QString& line, QStringList& fields)
{
    // The caller's list is reused, so it is emptied first; on failure it keeps the fields split
    // before the bad point.
    fields.clear();
    QString cur;
    // quoted is true inside a quoted section; wasQuoted stops a second quote in the same field
    // from opening another one, so that quote is kept as a literal character.
    bool quoted = false, wasQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and a single quote
            // closes the section: "a""b" gives a"b.
            if (c == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cur += u'"';
                    ++i;
                } else {
                    // Text after the closing quote and before the next comma is appended as
                    // written: "ab" c gives ab c.
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == u'"' && cur.trimmed().isEmpty() && !wasQuoted) {
            // A quote opens a quoted field only when everything before it in the field is blanks;
            // those blanks are dropped, so  "x" reads as x.
            quoted = wasQuoted = true;
            cur.clear();
        } else if (c == u',') {
            // A comma outside quotes ends the field and lets the next one be quoted again. A,"x,
            // y",z gives the three fields A, x, y and z.
            fields << cur;
            cur.clear();
            wasQuoted = false;
        } else {
            cur += c;
        }
    }
    // A quote left open at the end of the line is an error, because a quoted field cannot continue
    // on the next line.
    if (quoted) return false;
    // The last field is always added, so an empty line gives one empty field and "a," gives "a"
    // and "".
    fields << cur;
    return true;
}

}  // namespace

// The script has non-ASCII column names such as DecAn_i_Año, so it must be decoded as UTF-8, not
// Latin-1.
QString schemaScript() { return QString::fromUtf8(kSchema); }

QStringList schemaTables()
{
    // Matches every CREATE TABLE line of the script, which spells each one as "CREATE TABLE name
    // (". Index statements do not match, and the names come back in script order.
    static const QRegularExpression re(QStringLiteral("CREATE TABLE (\\S+) \\("));
    QStringList names;
    for (auto it = re.globalMatch(QString::fromUtf8(kSchema)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// Both lists are built once and live for the whole program, so holding on to the returned
// references is fine.
const QList<Jurisdiction>& jurisdictions() { return kJurisdictions; }
const QList<Treatment>& treatments() { return kTreatments; }

bool readNomenclature(const QString& csvPath, QList<NomenclatureRow>& rows, QString& error)
{
    rows.clear();
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo abrir el nomenclador de actividades: %1").arg(csvPath);
        return false;
    }
    // Strict UTF-8 decoding: any malformed byte sequence sets hasError, and the whole file is
    // rejected rather than read with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(f.readAll());
    if (utf8.hasError()) {
        error = QStringLiteral("El nomenclador de actividades no está en UTF-8: %1").arg(csvPath);
        return false;
    }
    // Splitting on LF alone and then dropping a trailing CR reads files with either LF or CRLF
    // line ends.
    const QStringList lines = text.split(u'\n');
    QStringList fields;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r')) line.chop(1);
        // A byte order mark can only come at the start of the file, so it is removed from the
        // first line only.
        if (n == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        // Blank lines are skipped and never counted as rows, but n still moves on, so error
        // messages keep the file's own line numbers (n + 1).
        if (line.trimmed().isEmpty()) continue;
        const QString where = QStringLiteral("Nomenclador de actividades, línea %1: ").arg(n + 1);
        // Each line needs letter, code and description, with the note as an optional fourth field.
        // Fewer than 3 or more than 4 fields, or an unclosed quote, stops the whole read.
        if (!splitCsv(line, fields) || fields.size() < 3 || fields.size() > 4) {
            error = where + QStringLiteral("se esperaban letra, código, descripción y nota opcional.");
            return false;
        }
        bool ok = false;
        // The code must be a whole number with nothing after it once trimmed: "12a" or "1.5" is
        // not read.
        const qint64 code = fields.at(1).trimmed().toLongLong(&ok);
        if (!ok) {
            // A non-numeric code is taken as a header only while no row has been read yet, so a
            // title line before the data is skipped. The same text after the first row is an
            // error.
            if (n == 0 || rows.isEmpty()) continue;  // the header line
            error = where + QStringLiteral("el código no es un número.");
            return false;
        }
        NomenclatureRow r;
        // The letter is upper-cased before it is checked and stored, so "a" and "A" give the same
        // letter key.
        r.letter = fields.at(0).trimmed().toUpper();
        r.code = code;
        r.description = fields.at(2).trimmed();
        r.note = fields.size() > 3 ? fields.at(3).trimmed() : QString();
        // The letter must be exactly one letter after trimming. Negative codes and empty
        // descriptions are rejected.
        if (r.letter.size() != 1 || !r.letter.at(0).isLetter() || code < 0 || r.description.isEmpty()) {
            error = where + QStringLiteral("letra, código o descripción inválidos.");
            return false;
        }
        // Codes from 1000 to 9999 are refused. Codes up to 999 may repeat under different letters,
        // since the primary key is letter plus code. Codes above 9999 must be unique across all
        // letters because of the partial unique index on CNV_Actividades, so a repeat fails at
        // insert time rather than here.
        if (code > 999 && code < 10000) {
            error = where + QStringLiteral("el código de una actividad debe ser mayor que 9999.");
            return false;
        }
        rows << r;
    }
    // A file with only blank or header lines is an error: a database with no activities is never
    // built from it.
    if (rows.isEmpty()) {
        error = QStringLiteral("El nomenclador de actividades está vacío: %1").arg(csvPath);
        return false;
    }
    return true;
}

void populateDatabase(db::Database& d, const QList<NomenclatureRow>& nomenclature)
{
    // The schema and all inserts share one transaction; anything that throws before commit leaves
    // nothing behind in the file.
    db::Transaction t(d);
    // The script has CREATE statements without IF NOT EXISTS, so this runs only against a file
    // that has none of these tables yet.
    d.executeScript(schemaScript());
    // Each jurisdiction fills two tables under the same code (901 to 924): its name in
    // CNV_Jurisdiccion and its abbreviation in CNV_AbreviaturaFiscal.
    for (const auto& j : kJurisdictions) {
        d.execute(QStringLiteral("INSERT INTO CNV_Jurisdiccion (jur_i_jurisdiccionid, jur_vc_descripcion) VALUES (?, ?)"),
                  {j.code, QString::fromUtf8(j.name)});
        d.execute(QStringLiteral("INSERT INTO CNV_AbreviaturaFiscal (ProvinciaID, Abreviatura) VALUES (?, ?)"),
                  {j.code, QString::fromUtf8(j.abbreviation)});
    }
    for (const auto& c : kTreatments)
        d.execute(QStringLiteral("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (?, ?)"),
                  {c.code, QString::fromUtf8(c.description)});
    // An empty note is stored as NULL rather than as an empty text.
    for (const auto& r : nomenclature)
        d.execute(QStringLiteral("INSERT INTO CNV_Actividades (act_i_actividadesid, act_vc_letra, act_vc_descripcion, act_vc_obs) "
                                 "VALUES (?, ?, ?, ?)"),
                  {r.code, r.letter, r.description, r.note.isEmpty() ? QVariant() : QVariant(r.note)});
    t.commit();
}

db::Database::RepairSchema repairSchema(const QString& nomenclatureCsv)
{
    QList<NomenclatureRow> rows;
    QString error;
    // The nomenclature is read only when a path is given, and a read that fails is not reported
    // here: the build then runs with whatever rows the reader left in the list, and activities are
    // left out of the complete list below.
    const bool withNomenclature = !nomenclatureCsv.isEmpty() && readNomenclature(nomenclatureCsv, rows, error);
    db::Database::RepairSchema s;
    // The rows are captured by value, so the build keeps its own copy after this function returns.
    s.build = [rows](db::Database& d) { populateDatabase(d, rows); };
    s.tables = schemaTables();
    // These three tables are always filled in full from the fixed lists in this file.
    // CNV_Actividades joins them only when its rows came from a CSV that was read without error.
    s.complete = {QStringLiteral("CNV_Jurisdiccion"), QStringLiteral("CNV_AbreviaturaFiscal"), QStringLiteral("CNV_Comercializacion")};
    if (withNomenclature) s.complete << QStringLiteral("CNV_Actividades");
    return s;
}

QStringList missingIndexes(db::Database& d)
{
    // The schema's plain indexes (a unique one could fail on the rows of an older file).
    static const QRegularExpression re(QStringLiteral("CREATE INDEX (\\w+) ON (\\w+) \\([^)]*\\);"));
    // Each entry is a full CREATE INDEX statement with its semicolon, ready to be executed as it
    // stands.
    QStringList missing;
    try {
        QSet<QString> present;
        // Tables and indexes are gathered into one lower-cased set, because SQLite matches names
        // without regard to case.
        for (db::Recordset rs = d.query(QStringLiteral("select name from sqlite_master where type in ('table', 'index')"));
             !rs.eof(); rs.moveNext())
            present.insert(rs.text(QStringLiteral("name")).toLower());
        // Only CREATE INDEX statements match; the CREATE UNIQUE INDEX statement does not, and it
        // has a WHERE clause as well. Each match captures the index name and then the table name.
        for (auto it = re.globalMatch(QString::fromUtf8(kSchema)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // An index is listed only when its table exists and the index does not. A table absent
            // from an older file gives no statement, since creating the index would fail.
            if (present.contains(m.captured(2).toLower()) && !present.contains(m.captured(1).toLower()))
                missing << m.captured(0);
        }
    } catch (const db::Exception&) {
        // A file whose schema does not read fails at its first real statement, with its own message.
    }
    return missing;
}

void addMissingIndexes(db::Database& d)
{
    // Only a file that has the table and lacks the index is written to, so an open that finds
    // them all in place costs one read of the schema and never marks the file in use.
    const QStringList missing = missingIndexes(d);
    // The common case of nothing missing returns before any transaction starts.
    if (missing.isEmpty()) return;
    try {
        db::Transaction t(d);
        // The first statement that fails ends the loop without commit, so either every missing
        // index is added or none is.
        for (const QString& sql : missing)
            if (!d.execute(sql, {}, db::OnError::Ignore)) return;  // the transaction rolls back
        t.commit();
    } catch (const db::Exception&) {
        // A file that cannot be written keeps working without them.
    }
}

bool createDatabaseFile(const QString& path, const QString& key, const QString& nomenclatureCsv,
                        QString& error)
{
    // An existing file is never overwritten or reused; the caller must choose a free path.
    if (QFileInfo::exists(path)) {
        error = QStringLiteral("La base de datos ya existe: %1").arg(path);
        return false;
    }
    QList<NomenclatureRow> rows;
    // The CSV is read before anything is written, so a bad nomenclature leaves the disk untouched.
    if (!readNomenclature(nomenclatureCsv, rows, error)) return false;

    // The database is built under a working name so that, if the build stops partway, the final
    // path never holds a half-filled file.
    const QString temp = path + QStringLiteral(".nueva");
    // A working file left by an earlier attempt is removed together with its log, so create starts
    // from nothing.
    QFile::remove(temp);
    db::Database::discardLog(temp);
    try {
        auto d = db::Database::create(temp, key);
        // A null handle becomes an exception carrying the database layer's first reported error,
        // or a generic one when it has none. This sends every failure through the single catch
        // below.
        if (!d) throw db::Exception(db::errors().isEmpty() ? db::Error{db::err::Other, QStringLiteral("No se pudo crear el archivo")}
                                                           : db::errors().first());
        // Any failure while building throws db::Exception and leaves the working file incomplete;
        // the catch below removes it.
        populateDatabase(*d, rows);
        // The connection is closed before the rename, so the file is complete and no longer held
        // open when it takes the final name.
        d.reset();
    } catch (const db::Exception& e) {
        // The incomplete working file is removed, and the error text shows the number and
        // description of the exception's error.
        QFile::remove(temp);
        error = QStringLiteral("No se pudo crear la base de datos (%1 - %2)").arg(e.error().number).arg(e.error().description);
        return false;
    }
    // A log left where a database file was deleted belongs to that file, never to the new one.
    if (!db::Database::discardLog(path) || !QFile::rename(temp, path)) {
        // When the old log cannot be discarded or the rename fails, the built file is removed
        // rather than left under its working name.
        QFile::remove(temp);
        error = QStringLiteral("No se pudo escribir la base de datos: %1").arg(path);
        return false;
    }
    // Success only once the complete file stands under path.
    return true;
}

}  // namespace core
