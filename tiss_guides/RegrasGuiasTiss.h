#pragma once
// The rules the TISS guides of an attendance share, free of the database:
// guide numbers by insurer type, the newborn box, the reduction/increase
// factor of a line, the emergency consultation code by the insurer's hours,
// item categories, council abbreviations and the page plan of the SP/SADT
// guide. The print forms read the rows and hand them to these routines.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <vector>

namespace regrastiss {

// A TISS 3 version the 3.x layouts print: "3.00.01" to "3.05.00",
// "3.04.01" among them (the SP/SADT, consultation and other-expenses guides
// all read it here).
bool versaoTiss3(const QString& versao);

// What the guide numbers are made of.
struct DadosNumeroGuia {
    int tipo = 0;                 // CONVENIO.FROMCONVENIO
    QVariant aGuia;               // CPS1.A_GUIA (null when not given)
    QString codCred;              // CONVENIO.CODCRED
    int atendimento = 0;          // CPS1.CODIGOCPS
    QVariant somaGuia;            // CONVENIO.SOMA_GUIA (null when not set)
    QString numeraGuiaUnimed;     // company parameter NumeraGuiaUnimed
    QString numeraGuiaTissConab;  // company parameter NumeraGuiaTissConab (consultation)
    bool mensagemAutorizacao = false;  // company parameter MensagemAutorizaçao = "S" (consultation)
};

// Field 7 of the SP/SADT guide (the number the insurer gave), before the
// page suffix of the per-page totals mode.
QString numeroGuiaSADT(const DadosNumeroGuia& d);

// Box 2 of the consultation guide: `layout3x` for the 3.x layout, else the
// 4.01.00 rules (the oldest layout numbers as 4.01.00).
QString numeroGuiaConsulta(const DadosNumeroGuia& d, bool layout3x);

// Per-page totals mode: page 1 appends its number to the guide, a later
// page puts its number in place of that last character.
QString guiaDaPagina(const QString& guia, int pagina);

// A newborn attendance: the patient is in the first thirty days of life
// (0 to 29 whole days old) on the attendance date. No birth date: no.
// Every layout of every guide asks this one routine.
bool recemNascido(const QDate& nascimento, const QDate& atendimento);

// The reduction/increase factor of an executed line: special hours (DHE
// "S") first, then the route code, written as each insurer type wants it.
// `viaAcessoCbhpm`: the oldest layout writes the 70 % of route 1 only with
// the company parameter CalculoViaAcessoCbhpm (insurer types other than 32).
QString fatorLinha(const QString& dhe, const QString& via, int tipoConvenio, bool layoutAntigo = false,
                   bool viaAcessoCbhpm = true);

// The oldest layout's route letter: 0 single, 1 3 4 5 double, 2 multiple.
QString letraVia(const QString& via);

// The insurer's hours for consultations out of normal hours.
struct HorarioConvenio {
    QTime normal1;   // after it, out of hours (weekdays)
    QTime normal2;   // before it, out of hours
    QTime sabado1;   // Saturday from it on
};
// The consultation 10101012 becomes the insurer's emergency code outside
// normal hours, on Saturday afternoon (from sabado1) and on Sunday.
bool foraDoHorario(const HorarioConvenio& h, const QDate& data, const QTime& hora);

// The codes of a consultation.
bool codigoConsulta(const QString& codigo);

// Category of a procedure item by its service type.
enum class Categoria { Procedimento, Taxa, Gases, Diaria };
Categoria categoriaServico(const QString& tipo);
// Items of these types go to the other-expenses guide, not to the lines.
bool linhaDoSADT(const QString& tipo);

// Class of a material or medicine by MATMED.A_CODAMB; the oldest layout
// has no OPME class.
enum class ClasseMatMed { Material, Medicamento, Opme };
ClasseMatMed classeMatMed(const QString& classe, bool comOpme = true);

// Field 21 (character of attendance) and field 91 (regime).
QString caraterAtendimento(int tipoAtendimento, const QString& origem);
QString regimeAtendimento(int tipoAtendimento);

// Council abbreviation of the requesting professional's council type
// (CPS1.SOLTIPO); `layout3x` for the 3.00.01 and oldest layouts.
QString siglaConselho(const QString& tipo, bool layout3x = false);

// The serial-procedure slot n (1 to 10 on a page; numbered on from page to
// page): empty caption and a date written into it.
QString serieVazia(int numero);
QString serieComData(int numero, const QDate& data);
// The two parts of a slot as the SP/SADT guide draws them: its number, and
// after it the date (blank or written) and the signature rule. A blank
// slot's second part is the same on every page.
QString serieNumero(int numero);
QString serieRestoVazio();
QString serieRestoComData(const QDate& data);

// The page plan of an SP/SADT guide: every executed line, every request
// (five a page) and every serial date (ten a page) gets its place.
struct PlanoPaginas {
    int linhasPorPagina = 5;
    int paginas = 1;
};
PlanoPaginas planoPaginas(int linhas, int pedidos, int series, int linhasPorPagina);

// Field 29 of a Bradesco guide (insurer types 2 and 18): the item the rules
// look at (a tax item gives way to the first fee, exam, X-ray, tomography or
// ultrasound item) and the first rule that applies to it; `parametro` reads
// a company parameter, `bradescoint` is the config.ini key of that name.
// Empty when no rule applies.
struct ItemBradesco {
    QString codigo, tipo, cobrar;
};
int itemBradesco(const std::vector<ItemBradesco>& itens);
QString codigoBradesco(const ItemBradesco& item, int tipoAtendimento, const QString& principal, const QString& bradescoint,
                       const std::function<QString(const QString&)>& parametro);

// Values of a line: unit value ("#,##0.00"; empty without a positive
// quantity) and line value ("0.00" with the decimal comma).
QString valorUnitario(double valor, double quantidade);
QString valorLinha(double valor);
// "#,##0.00" with the Brazilian separators.
QString moeda(double valor);

}  // namespace regrastiss
