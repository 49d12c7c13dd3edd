/*
 * Draws a front and a back view of the body split into numbered regions, and lets the user mark
 * them by clicking. A table of small rectangles gives each region its places; from these the
 * geometry code builds a body outline and one area per region, computed once and then shared.
 * TDesenhoCorpo paints one side from those areas and its own map of states, and turns a click into
 * a region code. TMapaCorporal holds both sides in tabs, passes clicks on with their side, and
 * changes the states. A click alone marks nothing: whoever receives the signal has to call the
 * marking methods.
 */
#include "wound_care/MapaCorporal.h"

#include <QtCore/QLineF>
#include <QtCore/QRectF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>

namespace mapacorporal {

namespace {

// Two wordings of one region's name: the first for the record, the second for the wound-care
// sheet, with its code in parentheses. They are raw UTF-8 bytes and have to be decoded with
// fromUtf8.
struct NomesRegiao {
    const char* registro;
    const char* ficha;
};

// Index = code - 1.
const NomesRegiao kMapaNomes[] = {
    {"Região Superciliar Direito", "Região SuperCiliar direita (1)"},
    {"Região Superciliar Esquerdo", "Região SuperCiliar esquerda(2)"},
    {"Região Occipito frontal", "Região Frontal (3)"},
    {"Região Temporal Direita", "Região Temporal direita (4)"},
    {"Região Temporal Esquerda", "Região Temporal esquerda (5)"},
    {"Região Pavilão Auricular Direito", "Região Pavilhao auricular direita (6)"},
    {"Região Pavilão Auricular Esquerdo", "Região Pavilhao auricular esquerda(7)"},
    {"Região Nasal", "Região Nasal (8)"},
    {"Região Labial", "Região Labial (9)"},
    {"Região Mentoniana", "Região Mentoniana (10)"},
    {"Região ouclar direita", "Região Ocular direito(11)"},
    {"Região ocular esquerda", "Região Ocular esquerda (12)"},
    {"Região masseteriana direita", "Região Masseteriana direito(13)"},
    {"Região masseteriana esquerda", "Região Masseteriana esquerdo(14)"},
    {"Região geniana direita", "Região Geniana direita (15)"},
    {"Região geniana esquerda", "Região Geniana esquerda (16)"},
    {"Região supra-hióidea", "Região Supra - hióidea (17)"},
    {"Região infra-hióidea", "Região Infra - hióidea (18)"},
    {"Região carotídea direita", "Região Carotìdea direita(19)"},
    {"Região carotídea esquerda", "Região Carotìdea esquerda (20)"},
    {"Região supraclavicular direita", "Região Supracravicolar direita (21)"},
    {"Região supraclavicular esquerda", "Região Supracravicolar esquerda (22)"},
    {"Região esternal", "Região Esternal (23)"},
    {"Região toráxica anterior superior direita", "Região Toràcica anterior superior direita (24)"},
    {"Região toráxica anterior superior esquerda", "Região Toràcica anterior superior esquerda (25)"},
    {"Região toráxica anterior inferior direita", "Região Toràcica anterior deireitainferior (26)"},
    {"Região toráxica anterior inferior esquerda", "Região Toràcica anterior inferior esquerda (27)"},
    {"Região mamária direita", "Região Mamària direita (28)"},
    {"Região mamária esquerda", "Região Mamària esquerda (29)"},
    {"Região epigástrica", "Região Epigràstrica (30)"},
    {"Região messogrática", "Região Mesogràstrica (31)"},
    {"Região flanco direito", "Região Flanco direita (32)"},
    {"Região flanco esquerdo", "Região Flanco esquerda (33)"},
    {"Região umbilical", "Região Umbilical (34)"},
    {"Região hipogástrica", "Região Hipogràstrica (35)"},
    {"Região inguíno abdominal direito", "Região Inguino - abdominal direita (36)"},
    {"Região inguíno abdominal esquerda", "Região Inguino - abdominal esquerda  (37)"},
    {"Região pubiana", "Região Pubiana (38)"},
    {"Região genitália", "Região Genitàlia (39)"},
    {"Região escrotal", "Região Escrotal (40)"},
    {"Região axilar direito", "Região Axilar direita (41)"},
    {"Região axilar esquerdo", "Região Axilar esquerda (42)"},
    {"Região deltóidea direita", "Região Deltòdea direita (43)"},
    {"Região deltóidea esquerda", "Região Deltòdea esquerda (44)"},
    {"Região anterior do braço direito", "Região Anterior do braço direito (45)"},
    {"Região anterior do braço esquerdo", "Região Anterior do braço esquerda (46)"},
    {"Região posterior do braço direito", "Região Posterioir do braço direita (47)"},
    {"Região posterior do braço esquerdo", "Região Posterioir do braço esquerda (48)"},
    {"Região da flexura direita", "Região Da flexura direito (49)"},
    {"Região da flexura esquerda", "Região Da flexura esquerdo (50)"},
    {"Região Oleocranina direita", "Região Olecraniana direita (51)"},
    {"Região Oleocranina esquerdo", "Região Olecraniana esquerda (52)"},
    {"Região anterior do antebraço direito", "Região Anterior do antebraço direita (53)"},
    {"Região anterior do antebraço esquerdo", "Região Anterior do antebraço esquerda (54)"},
    {"Região posterior do antebraço direito", "Região Posterior do antebraço direita (55)"},
    {"Região posterior do antebraço esquerdo", "Região Posterior do antebraço esquerda (56)"},
    {"Região punho direito", "Região Punho direito (57)"},
    {"Região punho esquerdo", "Região Punho esquerdo (58)"},
    {"Região palmar da mão direita", "Região Palmar da mão direito (59)"},
    {"Região palmar da mão esquerda", "Região Palmar da mão esquerda (60)"},
    {"Região dorsal da mão direita", "Região Dorsal direita (61)"},
    {"Região dorsal da mão esquerda", "Região Dorsal esquerda (62)"},
    {"Região quirodáctilos direito", "Região Quirodàctilos direito (63)"},
    {"Região quirodáctilos esquerdo", "Região Quirodàctilos esquerdo (64)"},
    {"Região trocanterica direita", "Região Trocanterica direito (65)"},
    {"Região trocanterica esquerda", "Região Trocanterica esquerdo  (66)"},
    {"Região ingnocrural direita", "Região Inguinocrural direito (67)"},
    {"Região ingnocrural esquerda", "Região Inguinocrural esquerdo (68)"},
    {"Região anterior da coxa direita", "Região Anterioir da coxa direito (69)"},
    {"Região anterior da coxa esquerda", "Região Anterior da coxa esquerdo (70)"},
    {"Região face externa da coxa direita", "Região Face externa da coxa direito (71)"},
    {"Região face externa da coxa esquerda", "Região Face externa da cox esquerdoa (72)"},
    {"Região face interna da coxa direita", "Região Face interna da coxa direito (73)"},
    {"Região face interna da coxa esquerda", "Região Face interna da coxa esquerdo (74)"},
    {"Região patelar direito", "Região Patelar direito (75)"},
    {"Região patelar esquerdo", "Região Patelar esquerdo (76)"},
    {"Região ântero-externa da perna direita", "Região Àntero - externa da perna direito (77)"},
    {"Região ântero-externa da perna esquerda", "Região Àntero - externa da perna esquerdo (78)"},
    {"Região postéro-interna da perna direita", "Região Póstero - interna da perna direito (79)"},
    {"Região postéro-interna da perna esquerda", "Região Póstero - interna da perna esquerdo (80)"},
    {"Região anterior do artelho direito", "Região Anterior do artelho direito (81)"},
    {"Região anterior do artelho esquerdo", "Região Anterior do artelho esquerdo (82)"},
    {"Região dorsal do pé direito", "Região Dorsal do pé direito (83)"},
    {"Região dorsal do pé esquerdo", "Região Dorsal do pé esquerdo (84)"},
    {"Região pododáctilos direito", "Região Pododáctilos direito (85)"},
    {"Região pododáctilos esquerdo", "Região Pododáctilos esquerdo (86)"},
    {"Região parietal", "Região Parietal (87)"},
    {"Região occipital", "Região Occipital (88)"},
    {"Região cervical", "Região Cervical (89)"},
    {"Região escapular direito", "Região Escapular direito (90)"},
    {"Região escapular esquerdo", "Região Escapular esquerdo (91)"},
    {"Região dorsal", "Região Dorsal (92)"},
    {"Região costal direito", "Região Costal direito (93)"},
    {"Região costal esquerdo", "Região Costal esquerdo (94)"},
    {"Região lombar", "Região Lombar (95)"},
    {"Região costo-ilíaca direita", "Região Costo - ilíaca direito (96)"},
    {"Região costo-ilíaca esquerda", "Região Costo - ilíaca esquerdo (97)"},
    {"Região sacra-coccígea", "Região Sacra - coccígea (98)"},
    {"Região glúteo direito", "Região Glútea direito (99)"},
    {"Região glúteo esquerdo", "Região Glútea esquerdo (100)"},
    {"Região posterior da coxa direita", "Região Posterior da coxa direito  (101)"},
    {"Região posterior da coxa esquerda", "Região Posterior da coxa esquerdo  (102)"},
    {"Região poplítea direita", "Região Poplítea direito (103)"},
    {"Região poplítea esquerda", "Região Poplítea esquerdo (104)"},
    {"Região posterior do artelho direito", "Região Posterior do artelho direito (105)"},
    {"Região posterior do artelho esquerdo", "Região Posterior do artelho esquerdo (106)"},
    {"Região plantar direito", "Região Plantar direito (107)"},
    {"Região plantar esquerdo", "Região Plantar esquerdo (108)"},
    {"Região calcánea direita", "Região Calcânea direito (109)"},
    {"Região calcánea esquerda", "Região Calcânea esquerdo (110)"},
};
// Catches a missing or extra row but not a misplaced one. The position is the code, so a row
// inserted in the middle would shift the names of all the regions after it.
static_assert(sizeof(kMapaNomes) / sizeof(kMapaNomes[0]) == ultimaRegiao, "one name per region code");

}  // namespace

// The places in drawing coordinates: name, region code, side, left, top, width and height. A
// region can have places on both sides, or several on one side, as code 6 has on the back. The
// borders between regions are derived from these numbers, so moving one place also reshapes its
// neighbours.
const std::vector<Botao>& botoes()
{
    // Built on the first call and constant from then on, so pointers to its elements stay valid;
    // the geometry code below stores such pointers.
    static const std::vector<Botao> lista = {
    {"parte1", 1, Lado::Frente, 155, 28, 7, 2},
    {"parte2", 2, Lado::Frente, 169, 28, 6, 3},
    {"Parte3", 3, Lado::Frente, 152, 9, 28, 16},
    {"parte4", 4, Lado::Frente, 141, 23, 5, 10},
    {"parte4a", 4, Lado::Costas, 137, 23, 4, 13},
    {"parte5", 5, Lado::Frente, 183, 24, 5, 10},
    {"parte5a", 5, Lado::Costas, 95, 24, 3, 15},
    {"parte6", 6, Lado::Frente, 138, 39, 4, 7},
    {"parte6a", 6, Lado::Costas, 144, 37, 0, 6},
    {"SpeedButton10", 6, Lado::Costas, 143, 38, 1, 5},
    {"parte7", 7, Lado::Frente, 190, 39, 3, 8},
    {"parte7a", 7, Lado::Costas, 90, 37, 1, 5},
    {"parte8", 8, Lado::Frente, 165, 38, 2, 8},
    {"parte9", 9, Lado::Frente, 163, 52, 7, 6},
    {"parte10", 10, Lado::Frente, 161, 61, 11, 6},
    {"parte11", 11, Lado::Frente, 152, 34, 7, 4},
    {"parte12", 12, Lado::Frente, 172, 34, 5, 4},
    {"parte13", 13, Lado::Frente, 146, 45, 2, 12},
    {"parte14", 14, Lado::Frente, 182, 43, 1, 12},
    {"parte15", 15, Lado::Frente, 173, 44, 6, 6},
    {"parte16", 16, Lado::Frente, 153, 45, 6, 8},
    {"parte17", 17, Lado::Frente, 163, 71, 8, 4},
    {"parte18", 18, Lado::Frente, 163, 81, 7, 7},
    {"parte19", 19, Lado::Frente, 154, 68, 3, 14},
    {"parte19a", 19, Lado::Costas, 132, 53, 2, 10},
    {"parte20", 20, Lado::Frente, 176, 72, 2, 11},
    {"parte20a", 20, Lado::Costas, 101, 53, 2, 9},
    {"parte21", 21, Lado::Frente, 143, 80, 8, 5},
    {"parte22", 22, Lado::Frente, 183, 79, 13, 9},
    {"parte23", 23, Lado::Frente, 165, 107, 8, 37},
    {"parte24", 24, Lado::Frente, 124, 95, 33, 18},
    {"parte25", 25, Lado::Frente, 179, 93, 37, 20},
    {"parte26", 26, Lado::Frente, 130, 139, 24, 22},
    {"parte27", 27, Lado::Frente, 185, 136, 24, 20},
    {"parte28", 28, Lado::Frente, 136, 120, 11, 13},
    {"parte29", 29, Lado::Frente, 196, 119, 10, 10},
    {"parte30", 30, Lado::Frente, 164, 158, 15, 9},
    {"parte31", 31, Lado::Frente, 163, 170, 18, 8},
    {"parte32", 32, Lado::Frente, 137, 177, 16, 17},
    {"parte33", 33, Lado::Frente, 191, 174, 12, 19},
    {"parte34", 34, Lado::Frente, 167, 184, 10, 10},
    {"parte35", 35, Lado::Frente, 162, 204, 21, 23},
    {"parte36", 36, Lado::Frente, 133, 203, 23, 16},
    {"parte37", 37, Lado::Frente, 191, 200, 15, 14},
    {"parte38", 38, Lado::Frente, 163, 232, 16, 4},
    {"parte39", 39, Lado::Frente, 168, 239, 5, 11},
    {"parte40", 40, Lado::Frente, 167, 256, 7, 4},
    {"parte41", 41, Lado::Frente, 219, 112, 8, 7},
    {"parte42", 42, Lado::Frente, 107, 108, 10, 8},
    {"parte43", 43, Lado::Frente, 104, 87, 15, 15},
    {"parte43a", 43, Lado::Costas, 175, 87, 9, 5},
    {"parte44", 44, Lado::Frente, 222, 95, 9, 9},
    {"parte44a", 44, Lado::Costas, 47, 95, 4, 4},
    {"parte45", 45, Lado::Frente, 74, 98, 21, 16},
    {"parte45a", 45, Lado::Costas, 198, 94, 14, 5},
    {"parte46", 46, Lado::Frente, 220, 127, 15, 34},
    {"parte47a", 47, Lado::Frente, 78, 117, 16, 3},
    {"parte47", 47, Lado::Costas, 177, 106, 43, 11},
    {"parte48", 48, Lado::Costas, 41, 133, 15, 30},
    {"parte49", 49, Lado::Frente, 59, 102, 8, 8},
    {"parte50", 50, Lado::Frente, 225, 172, 15, 9},
    {"parte51a", 51, Lado::Frente, 58, 117, 8, 2},
    {"parte51", 51, Lado::Costas, 229, 103, 10, 10},
    {"parte52", 52, Lado::Costas, 27, 170, 22, 11},
    {"parte53", 53, Lado::Frente, 34, 87, 18, 11},
    {"parte53a", 53, Lado::Costas, 234, 89, 2, 1},
    {"parte54", 54, Lado::Frente, 240, 189, 12, 31},
    {"parte55a", 55, Lado::Frente, 42, 109, 3, 2},
    {"parte55", 55, Lado::Costas, 245, 88, 11, 10},
    {"parte56", 56, Lado::Costas, 23, 187, 12, 36},
    {"parte57", 57, Lado::Frente, 18, 67, 12, 7},
    {"parte57a", 57, Lado::Costas, 260, 61, 11, 6},
    {"parte58", 58, Lado::Frente, 242, 232, 10, 6},
    {"parte58a", 58, Lado::Costas, 21, 229, 12, 6},
    {"parte59", 59, Lado::Frente, 12, 43, 15, 17},
    {"parte60", 60, Lado::Costas, 19, 239, 13, 17},
    {"parte61", 61, Lado::Frente, 240, 244, 13, 14},
    {"parte62", 62, Lado::Costas, 262, 43, 16, 12},
    {"parte63", 63, Lado::Frente, 15, 24, 5, 7},
    {"parte63a", 63, Lado::Costas, 269, 26, 4, 6},
    {"parte64", 64, Lado::Frente, 245, 266, 3, 15},
    {"parte64a", 64, Lado::Costas, 18, 261, 4, 3},
    {"parte65", 65, Lado::Frente, 128, 225, 3, 15},
    {"parte66", 66, Lado::Frente, 216, 223, 4, 19},
    {"parte67", 67, Lado::Frente, 137, 235, 16, 9},
    {"parte68", 68, Lado::Frente, 193, 230, 16, 16},
    {"parte69", 69, Lado::Frente, 135, 253, 17, 76},
    {"parte70", 70, Lado::Frente, 184, 255, 22, 73},
    {"parte71", 71, Lado::Frente, 123, 267, 4, 35},
    {"parte72", 72, Lado::Frente, 214, 255, 4, 50},
    {"parte73", 73, Lado::Frente, 163, 273, 2, 19},
    {"parte74", 74, Lado::Frente, 175, 275, 3, 34},
    {"parte75", 75, Lado::Frente, 124, 333, 23, 18},
    {"parte76", 76, Lado::Frente, 182, 337, 24, 15},
    {"parte77", 77, Lado::Frente, 120, 357, 8, 57},
    {"parte77a", 77, Lado::Costas, 158, 359, 5, 40},
    {"parte78", 78, Lado::Frente, 190, 362, 9, 51},
    {"parte78a", 78, Lado::Costas, 70, 351, 6, 33},
    {"parte79", 79, Lado::Frente, 134, 359, 6, 41},
    {"parte79a", 79, Lado::Costas, 142, 346, 8, 57},
    {"parte80", 80, Lado::Frente, 180, 366, 5, 50},
    {"parte80a", 80, Lado::Costas, 88, 347, 10, 76},
    {"parte81", 81, Lado::Frente, 120, 431, 14, 8},
    {"parte82", 82, Lado::Frente, 181, 436, 12, 6},
    {"parte83", 83, Lado::Frente, 111, 446, 15, 10},
    {"parte83a", 83, Lado::Costas, 158, 433, 7, 5},
    {"parte84", 84, Lado::Frente, 182, 448, 13, 11},
    {"parte84a", 84, Lado::Costas, 80, 440, 17, 5},
    {"parte85", 85, Lado::Frente, 97, 463, 13, 7},
    {"parte86", 86, Lado::Frente, 185, 462, 23, 8},
    {"parte87", 87, Lado::Costas, 107, 8, 22, 13},
    {"parte88", 88, Lado::Costas, 108, 27, 18, 17},
    {"parte89", 89, Lado::Costas, 109, 52, 17, 21},
    {"parte90", 90, Lado::Costas, 142, 92, 21, 30},
    {"parte91", 91, Lado::Costas, 66, 89, 26, 33},
    {"parte92", 92, Lado::Costas, 109, 82, 8, 89},
    {"parte93", 93, Lado::Costas, 123, 144, 23, 26},
    {"parte94", 94, Lado::Costas, 77, 132, 21, 43},
    {"parte95", 95, Lado::Costas, 103, 181, 12, 18},
    {"parte96", 96, Lado::Costas, 123, 183, 24, 18},
    {"parte97", 97, Lado::Costas, 71, 186, 23, 15},
    {"parte98", 98, Lado::Costas, 102, 203, 11, 6},
    {"parte99", 99, Lado::Costas, 114, 213, 40, 32},
    {"parte100", 100, Lado::Costas, 62, 215, 37, 31},
    {"parte101", 101, Lado::Costas, 127, 258, 30, 55},
    {"parte102", 102, Lado::Costas, 71, 256, 27, 58},
    {"parte103", 103, Lado::Costas, 133, 323, 20, 15},
    {"parte104", 104, Lado::Costas, 74, 325, 22, 16},
    {"parte105", 105, Lado::Costas, 148, 419, 12, 5},
    {"parte106", 106, Lado::Costas, 85, 432, 12, 3},
    {"parte107", 107, Lado::Costas, 160, 450, 12, 4},
    {"parte108", 108, Lado::Costas, 82, 455, 7, 1},
    {"parte109", 109, Lado::Costas, 145, 435, 5, 2},
    {"parte110", 110, Lado::Costas, 95, 450, 7, 2},
    };
    return lista;
}

// Code 1 is row 0. A code outside the range gives an empty string instead of reading past the
// table.
QString nomeRegistro(int codigo)
{
    if (codigo < primeiraRegiao || codigo > ultimaRegiao) return {};
    return QString::fromUtf8(kMapaNomes[codigo - 1].registro);
}

// Cuts the record's name to tamanhoNome characters; an unknown code stays empty.
QString nomeCampo(int codigo) { return nomeRegistro(codigo).left(tamanhoNome); }

// The sheet's wording, with the same range check: 3 gives "Região Frontal (3)", and 0 gives an
// empty string.
QString nomeFicha(int codigo)
{
    if (codigo < primeiraRegiao || codigo > ultimaRegiao) return {};
    return QString::fromUtf8(kMapaNomes[codigo - 1].ficha);
}

QString nomeRegistro(const QString& codigo)
{
    // Compared as text: " 7" or "07" is no region.
    bool ok = false;
    // toInt alone would accept padded numbers. Writing the number back and comparing rejects them:
    // "07" becomes 7, then "7", which differs from the input.
    const int n = codigo.toInt(&ok);
    if (!ok || QString::number(n) != codigo) return {};
    return nomeRegistro(n);
}

// The size of each drawing in the same coordinates as the table of places. The cells are cut from
// a rectangle of this size, so the two have to change together.
QSize tamanho(Lado lado) { return lado == Lado::Frente ? QSize(261, 468) : QSize(290, 466); }

namespace {

// The drawings are made from the regions' places: the body is the union of
// the hulls of neighbouring places (head, neck, trunk, each segment of a
// limb), and each region is the part of the body nearer to its place than
// to any other place of the drawing.
struct GrupoMapa {
    // Codes whose places are wrapped together in one convex hull to form a piece of the body.
    std::initializer_list<int> codigos;
};

// Consecutive groups of a limb share codes so that their hulls overlap and leave no gap: 57 closes
// the forearm group {53, 55, 57} and opens the hand group {57, 59}. Removing a shared code can
// break the limb apart.
const GrupoMapa kMapaGruposFrente[] = {
    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {{10, 17, 18, 19, 20}},
    {{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 65, 66, 67, 68}},
    {{38, 39, 40, 67, 68}},
    {{21, 24, 43}}, {{22, 25, 44}},
    {{43, 45, 47}}, {{45, 47, 49, 51}}, {{49, 51, 53, 55}}, {{53, 55, 57}}, {{57, 59}}, {{59, 63}},
    {{44, 46, 41}}, {{46, 50}}, {{50, 54}}, {{54, 58}}, {{58, 61}}, {{61, 64}},
    {{65, 67, 69, 71, 73}}, {{69, 71, 73, 75}}, {{75, 77, 79}}, {{77, 79, 81}}, {{81, 83, 85}},
    {{66, 68, 70, 72, 74}}, {{70, 72, 74, 76}}, {{76, 78, 80}}, {{78, 80, 82}}, {{82, 84, 86}},
};

// The back is chained in the same manner from its own places. Its head group takes codes 4 to 7,
// which also have places on the front.
const GrupoMapa kMapaGruposCostas[] = {
    {{87, 88, 4, 5, 6, 7}},
    {{88, 89, 19, 20}},
    {{89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}},
    {{90, 43}}, {{91, 44}},
    {{43, 45, 47}}, {{47, 51}}, {{51, 53, 55}}, {{55, 57}}, {{57, 62}}, {{62, 63}},
    {{44, 48}}, {{48, 52}}, {{52, 56}}, {{56, 58}}, {{58, 60}}, {{60, 64}},
    {{99, 101}}, {{101, 103}}, {{103, 77, 79}}, {{77, 79, 83, 105, 107, 109}},
    {{100, 102}}, {{102, 104}}, {{104, 78, 80}}, {{78, 80, 84, 106, 108, 110}},
};

// The rectangle of a place, widened so that thin places still make a body.
constexpr double kMapaFolga = 6.0;

// The point that stands for a place when borders are drawn. For parte1 it is (155 + 3.5, 28 + 1) =
// (158.5, 29).
QPointF centro(const Botao& b) { return QPointF(b.left + b.width / 2.0, b.top + b.height / 2.0); }

// Even a place of zero width gets an area: parte6a, 0 wide and 6 high, becomes 12 by 18.
QRectF retangulo(const Botao& b) { return QRectF(b.left, b.top, b.width, b.height).adjusted(-kMapaFolga, -kMapaFolga, kMapaFolga, kMapaFolga); }

// The cross product of the vectors from o to a and from o to b. Its sign tells which way the path
// turns at a, and zero means the three points lie on one line. With o (0,0), a (1,0) and b (0,1)
// it is 1.
double cruz(const QPointF& o, const QPointF& a, const QPointF& b) { return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x()); }

// Convex hull by the monotone chain method: sort the points, build one chain from left to right,
// then the other on the way back. The vector is taken by value because it gets sorted.
QPolygonF envoltoria(std::vector<QPointF> pts)
{
    // The chains depend on this order; ties in x are settled by y so that points on one vertical
    // line also come in sequence.
    std::sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    if (pts.size() < 3) return QPolygonF(QList<QPointF>(pts.begin(), pts.end()));
    // The first pass adds at most n points and the second at most n - 1, so twice the size is
    // enough room.
    std::vector<QPointF> h(2 * pts.size());
    size_t k = 0;
    // Drops the last point while the turn towards the new one is not strictly positive. Since zero
    // counts too, repeated points and points along a straight edge do not become corners.
    for (const QPointF& p : pts) {
        while (k >= 2 && cruz(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    // Walks back from the last point but one, as the last already ends the first chain. The limit
    // t stops this pass from removing points of the finished chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        const QPointF& p = pts[i - 1];
        while (k >= t && cruz(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    // The second pass ends on the starting point again, so that repeated last entry is left off.
    h.resize(k - 1);
    return QPolygonF(QList<QPointF>(h.begin(), h.end()));
}

// The part of a convex polygon on the side of `site` of the bisector between `site` and `outro`.
QPolygonF cortaMeio(const QPolygonF& poli, const QPointF& site, const QPointF& outro)
{
    const QPointF meio = (site + outro) / 2.0;
    const QPointF n = outro - site;
    // Negative on the side of site, positive on the side of outro, zero on the bisector. With site
    // (0,0) and outro (4,0), the point (1,0) gives (1 - 2) × 4 = -4 and is kept, while (3,0) gives
    // 4 and is cut off.
    const auto lado = [&](const QPointF& p) { return (p.x() - meio.x()) * n.x() + (p.y() - meio.y()) * n.y(); };
    QPolygonF r;
    for (qsizetype i = 0; i < poli.size(); ++i) {
        const QPointF a = poli[i];
        // The modulo joins the last corner to the first, so the closing edge is cut as well.
        const QPointF b = poli[(i + 1) % poli.size()];
        const double la = lado(a), lb = lado(b);
        // Corners exactly on the bisector are kept here. The crossing below asks for strictly
        // opposite signs, so such a corner isn't added a second time.
        if (la <= 0) r << a;
        // Finds where the edge meets the bisector by proportion: la = -4 and lb = 4 give -4 / -8 =
        // 0.5, the middle of the edge. Opposite signs also mean that the divisor can't be zero.
        if ((la < 0 && lb > 0) || (la > 0 && lb < 0)) r << a + (b - a) * (la / (la - lb));
    }
    return r;
}

// The finished geometry of one side: the outline of the whole body, and the area of each region
// that has a place there, by code.
struct DesenhoMapa {
    QPainterPath corpo;
    std::map<int, QPainterPath> regioes;
};

// Works in two stages: first the body as a union of hulls, an ellipse and the places, then one
// cell per place cut out of it. The body has to be complete first, because each cell is clipped
// against it.
DesenhoMapa monta(Lado lado)
{
    // Groups a side's places by code for the hulls; the flat list beside it serves the cells. Both
    // point into the table returned by botoes().
    std::map<int, std::vector<const Botao*>> porCodigo;
    std::vector<const Botao*> lista;
    for (const Botao& b : botoes())
        if (b.lado == lado) {
            porCodigo[b.codigo].push_back(&b);
            lista.push_back(&b);
        }
    DesenhoMapa d;
    // The pieces overlap on purpose. Winding fill counts the overlaps as inside, where the default
    // odd-even rule would leave holes.
    d.corpo.setFillRule(Qt::WindingFill);
    const auto envolve = [&](std::initializer_list<int> codigos) {
        std::vector<QPointF> pts;
        // Looking up a code without places on this side creates an empty entry, so it adds no
        // points to the hull.
        for (int c : codigos)
            for (const Botao* b : porCodigo[c]) {
                const QRectF r = retangulo(*b);
                // All four corners go in, so the hull covers the whole widened rectangle and not
                // just its centre.
                pts.insert(pts.end(), {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()});
            }
        if (pts.size() >= 3) d.corpo.addPolygon(envoltoria(pts));
    };
    if (lado == Lado::Frente) {
        for (const GrupoMapa& g : kMapaGruposFrente) envolve(g.codigos);
        // Rounds off the head, whose hull alone would be angular. The centre and radii are in
        // drawing coordinates and must follow any move of the head's places.
        d.corpo.addEllipse(QPointF(165, 38), 31, 34);
    } else {
        for (const GrupoMapa& g : kMapaGruposCostas) envolve(g.codigos);
        d.corpo.addEllipse(QPointF(116, 30), 31, 32);
    }
    // Adding each rectangle as well puts every place inside the body, even one whose code is in no
    // group.
    for (const Botao* b : lista) d.corpo.addRect(retangulo(*b));
    // Merges the overlapping pieces into one path, so drawing the outline shows no lines inside
    // the body.
    d.corpo = d.corpo.simplified();
    const QSize t = tamanho(lado);
    for (const Botao* b : lista) {
        // The cell starts as the whole drawing and loses a half-plane for each competing place.
        // What remains are the points nearer to this place than to those of other regions.
        QPolygonF celula(QRectF(0, 0, t.width(), t.height()));
        const QPointF site = centro(*b);
        for (const Botao* o : lista) {
            // Places of one region do not compete, so no border runs between them.
            if (o == b || o->codigo == b->codigo) continue;
            const QPointF outro = centro(*o);
            // Coinciding centres have no bisector, so neither place cuts the other.
            if (outro == site) continue;
            celula = cortaMeio(celula, site, outro);
        }
        QPainterPath p;
        p.addPolygon(celula);
        p.closeSubpath();
        QPainterPath& r = d.regioes[b->codigo];
        // The first cell of a code is stored and later ones are joined to it. On the back, code 6
        // thus becomes one area made from parte6a and SpeedButton10.
        r = r.isEmpty() ? p.intersected(d.corpo) : r.united(p.intersected(d.corpo));
    }
    return d;
}

// The first call builds both sides, whichever is asked for; later calls only pick one. The statics
// live until the program ends, so the references handed out by contorno and regiao stay valid.
const DesenhoMapa& desenhoDe(Lado lado)
{
    static const DesenhoMapa frente = monta(Lado::Frente);
    static const DesenhoMapa costas = monta(Lado::Costas);
    return lado == Lado::Frente ? frente : costas;
}

}  // namespace

const QPainterPath& contorno(Lado lado) { return desenhoDe(lado).corpo; }

// A code without a place on this side gives an empty path, for example 1 on the back. poeEstado
// uses this to ignore such codes. The empty path is static so that a reference to it can be
// returned.
const QPainterPath& regiao(Lado lado, int codigo)
{
    static const QPainterPath vazio;
    const auto& r = desenhoDe(lado).regioes;
    const auto it = r.find(codigo);
    return it == r.end() ? vazio : it->second;
}

// Returns 0 for a point outside the body or in no region, which works because codes start at 1.
// The areas are tried in ascending code order, so where two of them contain the point the lower
// code wins.
int regiaoEm(Lado lado, const QPointF& ponto)
{
    const DesenhoMapa& d = desenhoDe(lado);
    if (!d.corpo.contains(ponto)) return 0;
    for (const auto& [codigo, area] : d.regioes)
        if (area.contains(ponto)) return codigo;
    return 0;
}

// A free region leaves the switch and takes the white of the final return, the same colour as the
// background.
QColor cor(Estado estado)
{
    switch (estado) {
    case Estado::Marcada: return QColor(250, 171, 192);
    case Estado::Destacada: return QColor(255, 0, 0);
    case Estado::Livre: break;
    }
    return QColor(Qt::white);
}

}  // namespace mapacorporal

using mapacorporal::Estado;
using mapacorporal::Lado;

// The white palette with automatic fill also covers the part of the widget that the drawing, which
// is not enlarged, leaves free.
TDesenhoCorpo::TDesenhoCorpo(Lado lado, QWidget* parent) : QWidget(parent), m_lado(lado)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMouseTracking(false);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

// A code that isn't in the map is free, so the map begins empty and needs no setup.
Estado TDesenhoCorpo::estado(int codigo) const { return m_estados.value(codigo, Estado::Livre); }

// Codes with no area on this side are ignored, so TMapaCorporal can send the same code to both
// drawings without knowing where it appears.
void TDesenhoCorpo::poeEstado(int codigo, Estado estado)
{
    if (mapacorporal::regiao(m_lado, codigo).isEmpty()) return;
    // Setting the state a region already has causes no repaint, which matters to the loops that go
    // through all the codes.
    if (this->estado(codigo) == estado) return;
    // Free is stored as absence, so the map holds just the marked and highlighted regions and
    // matches what estado() assumes.
    if (estado == Estado::Livre) m_estados.remove(codigo);
    else m_estados.insert(codigo, estado);
    update();
}

QSize TDesenhoCorpo::sizeHint() const { return mapacorporal::tamanho(m_lado); }

// Two thirds of the full size, in whole pixels: 174 × 312 for the front and 193 × 310 for the
// back.
QSize TDesenhoCorpo::minimumSizeHint() const
{
    const QSize t = mapacorporal::tamanho(m_lado);
    return QSize(t.width() * 2 / 3, t.height() * 2 / 3);
}

// Multiplies before dividing so that integer division keeps the proportion: a front width of 130
// gives 130 × 468 / 261 = 233.
int TDesenhoCorpo::heightForWidth(int w) const
{
    const QSize t = mapacorporal::tamanho(m_lado);
    return w * t.height() / t.width();
}

// Takes the tighter of the two ratios so the whole drawing fits, and stops at 1 so it isn't
// enlarged. A front widget of 200 × 468 gives about 0.77, limited by its width.
double TDesenhoCorpo::escala() const
{
    const QSize t = mapacorporal::tamanho(m_lado);
    return std::min(1.0, std::min(double(width()) / t.width(), double(height()) / t.height()));
}

// The drawing sits at the top left corner, so scaling is enough and no offset is needed.
QPointF TDesenhoCorpo::paraWidget(const QPointF& ponto) const { return ponto * escala(); }

// The inverse of paraWidget. A widget without width or height has scale 0, and the point is then
// returned unchanged to avoid dividing by zero.
QPointF TDesenhoCorpo::paraDesenho(const QPointF& ponto) const
{
    const double e = escala();
    return e > 0 ? ponto / e : ponto;
}

// Paints in drawing coordinates and leaves scaling to the caller, so the screen and the image come
// from the same code.
void TDesenhoCorpo::desenha(QPainter& p) const
{
    const QSize t = mapacorporal::tamanho(m_lado);
    p.fillRect(QRectF(0, 0, t.width(), t.height()), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen fina(Qt::black, 0.6);
    // Goes through places, not regions, so a region with several places is filled again in the
    // same colour.
    for (const mapacorporal::Botao& b : mapacorporal::botoes()) {
        if (b.lado != m_lado) continue;
        const QPainterPath& area = mapacorporal::regiao(m_lado, b.codigo);
        p.fillPath(area, mapacorporal::cor(estado(b.codigo)));
    }
    // The borders come after all the fills, so no region's colour covers a neighbour's line; the
    // thicker body outline goes on top of both.
    p.setPen(fina);
    p.setBrush(Qt::NoBrush);
    for (const mapacorporal::Botao& b : mapacorporal::botoes())
        if (b.lado == m_lado) p.drawPath(mapacorporal::regiao(m_lado, b.codigo));
    p.setPen(QPen(Qt::black, 1.2));
    p.drawPath(mapacorporal::contorno(m_lado));
}

// Renders at full size whatever the widget's current size, with the marks and highlights as they
// stand.
QImage TDesenhoCorpo::imagem() const
{
    QImage img(mapacorporal::tamanho(m_lado), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    desenha(p);
    return img;
}

void TDesenhoCorpo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double e = escala();
    p.scale(e, e);
    desenha(p);
}

// Reports the region and changes no state itself. In read-only mode, or with another button, the
// event goes to the base class as if this widget did not handle it.
void TDesenhoCorpo::mousePressEvent(QMouseEvent* e)
{
    if (somenteLeitura || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // The position arrives in widget pixels and has to be scaled back first, since the areas are
    // in drawing coordinates.
    const int codigo = mapacorporal::regiaoEm(m_lado, paraDesenho(e->position()));
    if (codigo > 0) Q_EMIT regiaoClicada(codigo);
}

// Puts the two drawings in tabs, which take ownership of them, and merges their click signals into
// one that also carries the side.
TMapaCorporal::TMapaCorporal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapaCorporal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    Image1 = new TDesenhoCorpo(Lado::Frente);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new TDesenhoCorpo(Lado::Costas);
    Image2->setObjectName(QStringLiteral("Image2"));
    PageControl3->addTab(Image1, QStringLiteral("Frente"));
    PageControl3->addTab(Image2, QStringLiteral("Costas"));
    layout->addWidget(PageControl3);
    for (TDesenhoCorpo* d : {Image1, Image2}) {
        const Lado lado = d->lado();
        // The side is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(d, &TDesenhoCorpo::regiaoClicada, this, [this, lado](int codigo) { Q_EMIT regiaoClicada(codigo, lado); });
    }
}

TDesenhoCorpo* TMapaCorporal::desenho(Lado lado) const { return lado == Lado::Frente ? Image1 : Image2; }

// Anything other than the back tab counts as the front.
Lado TMapaCorporal::ladoVisivel() const { return PageControl3->currentWidget() == Image2 ? Lado::Costas : Lado::Frente; }

// Frees all codes on both sides, highlighted ones included.
void TMapaCorporal::LimpaMapaCorporal()
{
    for (TDesenhoCorpo* d : {Image1, Image2})
        for (int c = mapacorporal::primeiraRegiao; c <= mapacorporal::ultimaRegiao; ++c) d->poeEstado(c, Estado::Livre);
}

// Marks the region on whichever sides show it. Only free regions change, so marking a highlighted
// one again does not take away its highlight.
void TMapaCorporal::MarcaRegiaoMapaCorporal(int codigo)
{
    for (TDesenhoCorpo* d : {Image1, Image2})
        if (d->estado(codigo) == Estado::Livre) d->poeEstado(codigo, Estado::Marcada);
}

// Highlighted regions go back to marked, not to free, so the record's selection is kept.
void TMapaCorporal::ApagaDestaqueMapaCorporal()
{
    for (TDesenhoCorpo* d : {Image1, Image2})
        for (int c = mapacorporal::primeiraRegiao; c <= mapacorporal::ultimaRegiao; ++c)
            if (d->estado(c) == Estado::Destacada) d->poeEstado(c, Estado::Marcada);
}

// Highlights a region only where it is already marked; a free one stays free. Earlier highlights
// remain, so a caller wanting a single one calls ApagaDestaqueMapaCorporal first.
void TMapaCorporal::DestacaRegiao(int codigo)
{
    for (TDesenhoCorpo* d : {Image1, Image2})
        if (d->estado(codigo) == Estado::Marcada) d->poeEstado(codigo, Estado::Destacada);
}

// Switches between free and marked on the given side alone, unlike MarcaRegiaoMapaCorporal. A
// highlighted region is left as it is.
void TMapaCorporal::AlternaRegiao(Lado lado, int codigo)
{
    TDesenhoCorpo* d = desenho(lado);
    const Estado e = d->estado(codigo);
    if (e == Estado::Livre) d->poeEstado(codigo, Estado::Marcada);
    else if (e == Estado::Marcada) d->poeEstado(codigo, Estado::Livre);
}

Estado TMapaCorporal::estado(Lado lado, int codigo) const { return desenho(lado)->estado(codigo); }

// Blocks the mouse in both drawings and shows it with a plain arrow cursor. The marking methods
// don't check the flag, so a record can still be displayed in read-only mode.
void TMapaCorporal::setSomenteLeitura(bool sim)
{
    Image1->somenteLeitura = sim;
    Image2->somenteLeitura = sim;
    Image1->setCursor(sim ? Qt::ArrowCursor : Qt::PointingHandCursor);
    Image2->setCursor(sim ? Qt::ArrowCursor : Qt::PointingHandCursor);
}
