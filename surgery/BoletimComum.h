#pragma once
// What the surgical bulletin's prints share: the words of the bulletin's
// codes, the durations, the bulletin query, the professionals and the
// attendance they print, and the frame (company header, page footer).
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <functional>

namespace db {
class Query;
}
namespace report {
class Band;
class ImageItem;
class Report;
}

namespace boletim {

// ---- pure

// TIPO: "1" "Eletivo", "2" "Emergência", anything else empty.
QString tipoCirurgia(const QString& tipo);
// TIPOANEST as the surgeon's report names it ("Bloqueio com Sedação").
QString anestesiaCirurgiao(const QString& tipo);
// TIPOANEST by its first character as the anaesthetist's report names it ("Bloqueio c/Sedação").
QString anestesiaAnestesista(const QString& tipo);
// ESTADOCIRURG 0..3; null or other values empty.
QString potencialCirurgico(const QVariant& estado);
// TIPOCOBRANCA: "C" cooperative, anything else (empty too) hospital.
QString tipoCobranca(const QString& tipo);
// The time from start to end as hh:mm:ss; a period whose end lies before its
// start crossed midnight. Empty when either moment is missing.
QString duracao(const QDateTime& inicio, const QDateTime& fim);

// ---- read from the database (statements of their own, values bound)

// The bulletin query both reports run: NOTASALA1 with its treatment; its
// fourth line (index 3) is the WHERE line.
QStringList sqlNotaSala();
// Closes the bulletin query and chooses one bulletin, or every bulletin of an attendance (bound).
void porBoletim(db::Query* notaSala, int numero);
void porAtendimento(db::Query* notaSala, int codigocps);

struct Profissional {
    bool achado = false;
    QString nome, conselho, cremeb, uf;
    // "A_NOME, conselho: A_CREMEB/UFCREMEB" as the team lines print it; empty when not found.
    QString linhaEquipe() const;
    // "CRM: A_CREMEB / UFCREMEB" under a signature.
    QString linhaCrm() const;
};
Profissional leProfissional(const QVariant& codigo);

// The attendance a bulletin belongs to: patient, insurer and the company that heads its prints.
struct Atendimento {
    int codigoPac = 0;
    QString paciente, convenio, cid;
    int empresa = 0;   // the insurer's company, 0 for the workstation's
};
Atendimento leAtendimento(int codigocps);

// DESCR of the CID code; empty when not found.
QString descricaoCid(const QString& cid);

// A picture of the image bank under "medicos" + the professional's code; null when there is none.
QImage imagemMedico(const QVariant& codigo, const QString& nome);

// The company header (the insurer's company, else the workstation's) with the title under it.
void cabecalho(report::Band& banda, double largura, int empresa, const QString& titulo);
constexpr double kAlturaCabecalho = 31.0;
// A signature centred in the band: the picture (returned, for the band's
// before-print to fill), the line, the name and the council line under it.
report::ImageItem& assinatura(report::Band& banda, double largura, std::function<QString()> nome, std::function<QString()> crm);
// The insurer's own box of a request form, 50 high from `topo`: codes
// authorised, daily rates, date and the technical adviser's signature.
void usoDoConvenio(report::Band& banda, double largura, double topo);
// Date, time, page number, the typist (the logged user) and the maker's label.
void rodape(report::Report& r, double largura, const QString& nomeForm);

// A stored text (rich or plain) as the rich-text item takes it.
QString html(const QString& texto);

}  // namespace boletim
