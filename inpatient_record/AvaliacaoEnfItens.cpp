/*
 * Describes the nursing assessment form as constant data: what each of its eight sections
 * contains, and which columns have no entry there. Each section has its own item array, and one
 * section table ties the arrays to their panel names, titles and lengths. Everything sits in an
 * unnamed namespace, so other code reaches it only through the four functions at the end, which
 * hand out a pointer and a count for each of the two tables. The tables are constant and live as
 * long as the program, so callers keep no copy and free nothing.
 */
#include "inpatient_record/AvaliacaoEnfItens.h"

#include <iterator>

namespace avaliacaoenf {

namespace {

// The letter gives the kind of entry: 'D' a date and time, 'F' a single yes/no finding, 'G' one
// choice from a "code=caption" list split by '|', 'T' a text. 'B' opens a captioned group that
// lasts until the next 'E'; groups never nest, and 'E' carries null strings, so test a name before
// comparing it. In a 'T' entry the nullptr fills the options place so that the number lands in the
// fifth field. Both "Pupilas" choices are needed, since they write different columns.
const Item kNeurologico[] = {
    {'D', "DATAHORA", "Data/Hora"},
    {'F', "CONFUSAO_MENTAL", "Confusão mental"},
    {'F', "RISCO_CONVULSAO", "Risco de convulsão"},
    {'F', "DEMENCIA", "Demência"},
    {'F', "POI", "Sedado"},
    {'F', "LUCIDO", "Lucido"},
    {'F', "ORIENTADO", "Orientado"},
    {'G', "MIDRIASE", "Pupilas", "1=Midríase|2=Miose"},
    {'G', "PUPILAS", "Pupilas", "1=Isocóricas|2=Anisocóricas|3=Outros"},
    {'T', "PUPILAOUTROS", "Outros", nullptr, 40},
    {'B', "GrupoFotoreacao", "Fotoreação"},
    {'F', "FOTODIMINUIDA", "Diminuida"},
    {'F', "FOTOAUSENTE", "Ausente"},
    {'F', "FOTOPRESENTE", "Presente"},
    {'E', nullptr, nullptr},
    {'T', "PUPILASEDIT", "OD", nullptr, 10},
};

// The first two choices use the letters S and N as codes, not digits, so a code has to be handled
// as text. Captions do not always echo the column, as with EXANTEMA shown as "Petéquias"; the
// column name is the key to stored data.
const Item kCutanea[] = {
    {'G', "HIDRATADO", "Hidratação", "S=Hidratado|N=Desidratado"},
    {'G', "CORADO", "Coloração", "S=Corado|N=Descorado"},
    {'B', "GrupoCutanea", "Avaliação Cutânea"},
    {'F', "EXANTEMA", "Petéquias"},
    {'F', "PRURIDO", "Prurido"},
    {'F', "ICTERICO", "Ictérico"},
    {'F', "PELEINTEGRA", "Pele Íntegra"},
    {'F', "CIANOTICO", "Cianótico"},
    {'F', "RUSHCUTANEO", "Rush Cutâneo"},
    {'F', "DAI", "DAI"},
    {'E', nullptr, nullptr},
    {'T', "LESAO", "Lesão", nullptr, 100},
    {'T', "EDEMALOCALEDIT", "Edema Local", nullptr, 40},
    {'T', "OUTRASDERMATITES", "Outras Dermatites", nullptr, 50},
    {'T', "OUTRASLESOESPELE", "Outras lesões de pele", nullptr, 50},
    {'T', "HIPEREMIAFIXA", "Hiperemia Fixa", nullptr, 50},
};

// The P, A, F and C of the pulse group are only a legend in its caption: the eight pulses are 'T'
// entries with no option list behind them.
const Item kCardio[] = {
    {'G', "FRECARDIACA", "Frequência Cardíaca", "1=Normal|2=Taquicárdia|3=Bradicárdia"},
    {'G', "PRESSAOARTERIAL", "Pressão Arterial", "1=Normotenso|2=Hipertenso|3=Hipotenso"},
    {'G', "AUSCULTACARD", "Ausculta Cardíaca", "1=Atrito|2=Sopro"},
    {'T', "RITMO", "Ritmo", nullptr, 10},
    {'B', "GrupoPulsos", "Pulsos (P: Presente, A: Ausente, F: Filiforme, C: Cheio)"},
    {'T', "CAROTIDEOSDIR", "Carotídeos Direito", nullptr, 10},
    {'T', "CAROTIDEOSESQ", "Carotídeos Esquerdo", nullptr, 10},
    {'T', "RADIAISDIR", "Radiais Direito", nullptr, 10},
    {'T', "RADIAISESQ", "Radiais Esquerdo", nullptr, 10},
    {'T', "FEMURAISDIR", "Femurais Direito", nullptr, 10},
    {'T', "FEMURAISESQ", "Femurais Esquerdo", nullptr, 10},
    {'T', "PEDIOSOSDIR", "Pediosos Direito", nullptr, 10},
    {'T', "PEDIOSOSESQ", "Pediosos Esquerdo", nullptr, 10},
    {'E', nullptr, nullptr},
};

// Two texts share the caption "Local:", so only the column tells them apart: LOCALMURMURIO belongs
// to the murmur group and LOCALRUIDOS to the noises. Presente, Ausente and Diminuído are three
// separate 'F' columns here, while SECRECOES and TOSSE keep their state as one code in one column.
const Item kRespiratorio[] = {
    {'B', "GrupoArtefatos", "Artefatos"},
    {'F', "O2", "O2 sob Cateter nasal"},
    {'F', "NEBULIZACAO", "Nebulização"},
    {'F', "TRAQUEOSTOMIA", "Traqueostomia"},
    {'F', "MASCARARESERVATORIO", "Mascara Reservatório"},
    {'F', "VENTMECANICA", "Ventilação Mecânica"},
    {'T', "MASCARAVENTURI", "Mascara com Venturi (%)", nullptr, 40},
    {'T', "FIO2EDIT1", "FIO2 (%)", nullptr, 10},
    {'T', "FIO2EDIT2", "PEEP", nullptr, 10},
    {'E', nullptr, nullptr},
    {'B', "GrupoMurmurio", "Murmúrio Vesicular"},
    {'F', "PRESENTE", "Presente"},
    {'F', "AUSENTE", "Ausente"},
    {'F', "DIMINUIDO", "Diminuído"},
    {'T', "LOCALMURMURIO", "Local:", nullptr, 10},
    {'E', nullptr, nullptr},
    {'B', "GrupoRuidos", "Ruídos Adventícos"},
    {'F', "RONCOS", "Roncos"},
    {'F', "SIBILOS", "Sibilos"},
    {'F', "ESTERTORES", "Estertores"},
    {'F', "CREPTACOES", "Creptações"},
    {'T', "LOCALRUIDOS", "Local:", nullptr, 10},
    {'E', nullptr, nullptr},
    {'G', "SECRECOES", "Secreção", "1=Ausente|2=Presente"},
    {'T', "ASPQUANT", "Aspecto/ Quantidade", nullptr, 40},
    {'G', "PADRAO", "Padrão", "1=Eupneico|2=Dispneico|3=Bradipneico|4=Taquipneico|5=Ortopneico"},
    {'G', "TOSSE", "Tosse", "1=Ausente|2=Presente"},
};

// RHAPRESENTE holds all four states despite its name: 2 means absent, not "no". TIMPANICO and
// ANTIPANICO are two distinct findings.
const Item kGastro[] = {
    {'B', "GrupoAbdome", "Abdome"},
    {'F', "PLANO", "Plano"},
    {'F', "FLACIDO", "Flácido"},
    {'F', "DISTENDIDO", "Distendido"},
    {'F', "TENSO", "Tenso"},
    {'F', "DOLOROSOPAL", "Doloroso a Palpação"},
    {'F', "GLOBOSO", "Globoso"},
    {'F', "TIMPANICO", "Timpânico"},
    {'F', "ASCITICO", "Ascítico"},
    {'F', "ANTIPANICO", "Atimpânico"},
    {'F', "ESCAVADO", "Escavado"},
    {'E', nullptr, nullptr},
    {'G', "RHAPRESENTE", "RHA", "1=Presente|2=Ausente|3=Diminuido|4=Aumentado"},
    {'T', "RESIDUOGASTRICO", "Residuo Gástrico (Volume)", nullptr, 40},
};

// Codes do not follow the display order: "SNG Aberta" stands fifth with code 9, and "SNG
// Aspiração" sixth with code 5. The code must therefore be read from the text before '=', never
// worked out from the position, and renumbering would change the meaning of saved rows.
const Item kNutricao[] = {
    {'G', "DIETAZERO", "Dieta",
     "1=Dieta Zero|2=Dieta Via Oral|3=SNE|4=SNG Fechada|9=SNG Aberta|5=SNG Aspiração|6=NPT|7=Via Gastrostomia|8=Via Jejunostomia"},
    {'F', "DIETAVIAORAL", "Estimulo via Oral"},
};

// The two literals of TRATOGENITO join into one string, so the '|' closing the first is what
// separates option 4 from option 5.
const Item kUrinario[] = {
    {'G', "TRATOGENITO", "Avaliação do Trato Genito",
     "1=Micção Espontânea|2=Incontinência|3=Uro-Sheat ( Dispositivo Urinário)|4=SVP (Sonda Vesical Permanência)|"
     "5=SVA (Sonda Vesical de Alívio)|6=Cistomia"},
    {'G', "ASPECTOURINA", "Aspectos da Urina",
     "1=Concentrado|2=Límpida|3=Hematúrica|4=Presença de sedimentos|5=Colúrica|6=Xantocrômica|7=Outros"},
    {'T', "ASPECTOURINAEDIT", "Outros", nullptr, 10},
    {'B', "GrupoVolume", "Volume Urinário"},
    {'T', "VOLUMEURINA24H", "Volume total das 24h", nullptr, 10},
    {'F', "ESTIMULO", "Estímulo"},
    {'E', nullptr, nullptr},
    {'T', "DIALITICO", "Métodos Dialiticos", nullptr, 40},
};

// ELIMINACAOINTES and ELIMINACAOINTESTINAL differ by a few letters but are separate columns: the
// first says whether there was elimination, the second in what form. "Dias" goes with code 2 of
// the first, "Ausente há tantos dias".
const Item kIntestinal[] = {
    {'G', "ELIMINACAOINTES", "Eliminação Intestinal", "1=Presente|2=Ausente há tantos dias|3=Não sabe Informar"},
    {'T', "ELIMINACAOINTESEDIT", "Dias", nullptr, 10},
    {'G', "ELIMINACAOINTESTINAL", "Formas de Evacuação",
     "1=Eliminação Intestinal|2=Incontinência fecal|3=Colostomia|4=Ileostomia|5=Lavagem intestinal"},
    {'G', "PASTOSA", "Caracteristicas", "1=Pastoso|2=Fecaloma|3=Ressecada|4=Liquida"},
    {'B', "GrupoCaracteristicas", "Características"},
    {'F', "MELENA", "Melena"},
    {'F', "ENTERORRAGIA", "Enterorragia"},
    {'F', "VOMITO", "Vômito"},
    {'E', nullptr, nullptr},
    {'F', "FLATOS", "Flatos"},
};

// Sections stand in form order, and the number in each title is typed by hand, so moving a row
// means retitling it. std::size takes the length from the array itself; kNutricao gives 2, and an
// added item is counted without touching this table. The last section has a null label name, which
// readers of that field must allow for.
const Secao kSecoes[] = {
    {"PanelNeurologico", "1 - Avaliação Neurológica", "Label88", 88, kNeurologico, int(std::size(kNeurologico))},
    {"PanelAvaliacaoCutanea", "2 - Avaliação Cutânea / Mucosa", "Label89", 122, kCutanea, int(std::size(kCutanea))},
    {"PanelCardiovascular", "3 - Avaliação Cardiovascular", "Label90", 141, kCardio, int(std::size(kCardio))},
    {"PanelRespiratorio", "4 - Avaliação Respiratória", "Label91", 161, kRespiratorio, int(std::size(kRespiratorio))},
    {"PanelGastro", "5 - Avaliação Gastrointestinal", "Label92", 95, kGastro, int(std::size(kGastro))},
    {"PanelNutricao", "6 - Nutrição", "Label93", 85, kNutricao, int(std::size(kNutricao))},
    {"PanelUrinario", "7 - Avaliação do Trato Genito - Urinário", "Label84", 242, kUrinario, int(std::size(kUrinario))},
    {"PanelEliminacaoIntestinal", "8 - Eliminação Intestinal", nullptr, 0, kIntestinal, int(std::size(kIntestinal))},
};

// None of these names appears as a column in the section lists above. Some have their meaning
// carried by a code instead: MIOSE is code 2 of MIDRIASE, and DESCORADO is code N of CORADO.
// Others differ from a listed column only slightly, such as EDEMALOCAL beside EDEMALOCALEDIT, so
// compare whole names. A column given an entry above should leave this list.
const char* const kSemControle[] = {
    "MIOSE", "FOTORREACAO", "DESIDRATADO", "CONTLOCAL", "EDEMALOCAL", "ASCULTACARDIACA", "HAMATURICA", "RESPVOLUME",
    "RESPPRESSAO", "MURMURIOVESI", "RUIDOSADVENTICOS", "ABDOMENPLANO", "ABDOMENFLACIDO", "ABDOMENDISTENDIDO", "ABDOMENTENSO",
    "ABDOMENTIMPANICO", "ABDOMENGLOBOSO", "ABDOMENASCITICO", "ABDOMENDOLOROSO", "SNE", "SNGFECHADA", "SNGASPIRACAO", "NPT",
    "GASTROTOSMIA", "JEJUNOSTOMIA", "FECALOMA", "RESSECADA", "LIQUIDA", "INCOTINENCIA", "COLOSTOMIA", "ILEOSTOMIA",
    "SONDAGEMRETAL", "DESCORADO", "HEMATURICA", "CONTLOCALEDIT", "SECRECOESASPECTO", "RHAAUSENTE", "RHAAUMENTADO",
    "RHADIMINUIDO", "VOLUMEURINA12H", "O2EDIT", "DATAHORA2"};

}  // namespace

// Points at the first section; no end marker follows the last, so walk it with quantasSecoes().
const Secao* secoes() { return kSecoes; }
// Currently 8, which makes 0 to 7 the valid indexes.
int quantasSecoes() { return int(std::size(kSecoes)); }
// The same pairing applies here: the list has no closing null, and its length comes from
// quantasSemControle().
const char* const* colunasSemControle() { return kSemControle; }
int quantasSemControle() { return int(std::size(kSemControle)); }

}  // namespace avaliacaoenf
