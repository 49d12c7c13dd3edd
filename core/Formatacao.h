#pragma once
// Text and number formatting of fixed-width fields, SQL literals, menu
// captions, amounts in words, short names and rich texts. No state, no
// database. Lengths count 16-bit characters.
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace core {

// ---- filling and alignment

// The value to the nearest tenth with its decimals dropped, zeros in front up
// to the width (a longer number is not cut).
QString PreencheZeros(double valor, int largura);
// At least `largura` digits, zeros in front; a minus sign goes before them.
QString PreencheZerosInteiro(qint64 valor, int largura);
// `preenchimento` put in front until the width is reached, then cut to the
// first `largura` characters (so a longer text loses its right end).
QString PreencheEsquerda(const QString& texto, const QString& preenchimento, int largura);
// Exactly `largura` characters: cut, or padded with blanks at the right.
QString CompletaEspacos(const QString& texto, int largura);
// The trimmed text with blanks in front up to the width; never cut.
QString AlinhaDireita(const QString& texto, int largura);
// The number with blanks in front up to the width.
QString AlinhaNumero(qint64 valor, int largura);
// The text `vezes` times; empty for 0 or less.
QString RepeteTexto(const QString& texto, int vezes);

// ---- clean-up and replacement

// Accented Portuguese/Spanish letters, ª and º to plain letters; ' to a blank.
QString RetiraAcentos(const QString& texto);
// Double and single quotes to blanks.
QString RetiraAspas(const QString& texto);
// Single quotes doubled, for SQL literals.
QString DuplicaAspas(const QString& texto);
QString RetiraCaractere(const QString& texto, QChar caractere);
QString RetiraEspacos(const QString& texto);
// At the first occurrence of `procurado` (case-sensitive), its FIRST character
// only is replaced by `novo`: searching CR LF removes the CR and keeps the LF.
QString TrocaCaractere(const QString& texto, const QString& procurado, const QString& novo);
// The first occurrence of `procurado` replaced by `novo`.
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& novo);
// The caption without its last "&"; a caption that would become empty ("&")
// is returned as it is.
QString RetiraEComercial(const QString& legenda);
QString RetiraTodosEComercial(const QString& legenda);

// ---- other conversions

// The amount (0 to 999,999,999.99) in Portuguese words, upper case, with the
// currency names ("REAL", "REAIS"); empty names give a bare number of days.
// Without `apara` the result keeps the blank that ends its last word.
QString ValorExtenso(const QString& singular, const QString& plural, double valor, bool apara = true);
// Middle names longer than three letters cut to their initial and a point.
QString AbreviaNome(const QString& nomeCompleto);
// The edit mask of a phone number: a landline (ten digits, with or without
// a blank after the area code) shows as (99) 9999-9999, anything else with
// the mobile's (99) 99999-9999.
QString MascaraTelefone(const QString& digitos);
// The number as the phone mask above shows it, for texts and prints:
// "3132221234" -> "(31) 3222-1234", "31999998888" -> "(31) 99999-8888".
// Empty stays empty; a number of another length, or a text with more than
// the number and the mask's marks, stays as stored.
QString TelefoneFormatado(const QString& numero);
// A column that holds a phone number, by its name: its last part begins with
// TELEFONE, CELULAR or FAX (TELEFONE2, FAXGERENCIA, AIH_PAC_TELEFONE); the
// texts about a phone (DESCRICAO_..., EXIBICAO_...) are not.
bool ColunaDeTelefone(const QString& coluna);
// The text of a column as the prints show it: a phone column's number
// through TelefoneFormatado, anything else as it is.
QString TextoImpresso(const QString& coluna, const QString& texto);
// Plain text of a rich or plain text. Lines are joined by CR (a line with a
// double quote is quoted CSV-style; one empty line gives ""); with `umaLinha`
// they are joined by blanks, without double quotes, double blanks halved.
QString TextoDoRTF(const QString& texto, bool umaLinha);
// The text between the first start marker and the first end marker; empty
// when the markers are empty, equal, missing or out of order.
QString TextoEntreMarcas(const QString& memo, const QString& marcaInicial, const QString& marcaFinal);
// The quoted value of a key in compact JSON read as plain text;
// "Não encontrado" when the key does not occur.
QString ValorJSON(const QString& json, const QString& chave);
// Doses a day of a posology interval ("8/8 horas" gives 3).
int DosesPorDia(const QString& intervalo);
// The race or colour a patient's COR code stands for ("1" or "B" BRANCA ...
// "5" INDIGENA); empty for any other code.
QString DescricaoRacaCor(const QString& cor);

}  // namespace core
