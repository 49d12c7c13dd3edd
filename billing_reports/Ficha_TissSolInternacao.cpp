#include "billing_reports/Ficha_TissSolInternacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

QString solIntCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : f->asString().trimmed();
}

// Texts of the request may be RTF.
QString solIntTexto(db::Query* ds, const char* nome)
{
    const QString t = solIntCampo(ds, nome);
    if (!t.startsWith(QLatin1String("{\\rtf"))) return t;
    QTextDocument doc;
    text::rtfToDocument(t, &doc);
    return doc.toPlainText();
}

}  // namespace

TFicha_TissSolInternacao::TFicha_TissSolInternacao(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Solicitacao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Solicitacao->setSql(QStringList{
        QStringLiteral("SELECT S.NUMERO, S.DATA, S.HISTORICO, S.PROVADIAG, CV.A_NOME AS CONVENIO, CV.ANS, P.A_NOME AS PACIENTE, "
                       "P.CARTAO, P.NASC,"),
        QStringLiteral("M.A_NOME AS MEDICO, M.A_CREMEB, M.UFCREMEB, M.TIPOCONSELHO FROM SOLICITAGUIA S"),
        QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = S.CONVENIO) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = S.CODIGOPAC) "
                       "LEFT JOIN CPS1 C ON (C.CODIGOCPS = COALESCE(S.CODIGOCPS, :CODIGOCPS)) LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP)"),
        QStringLiteral("WHERE S.NUMERO = :NUMERO")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("GUIA DE SOLICITAÇÃO DE INTERNAÇÃO");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 6);
    const Font val(QStringLiteral("Arial"), 9);
    db::Query* s = Solicitacao;

    Band& b = r.addBand(BandType::Detail, 150);
    b.addLabel(0, 0, L, 8, QStringLiteral("GUIA DE SOLICITAÇÃO DE INTERNAÇÃO"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    // A framed box: its caption in small type and its value under it.
    const auto caixa = [&b, rot, val](double x, double y, double w, double h, const QString& titulo, std::function<QString()> f) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3, titulo, rot);
        Item& i = b.addMemo(x + 1, y + 4, w - 2, h - 4.5, std::move(f));
        i.font = val;
    };
    caixa(0, 10, 40, 10, QStringLiteral("1 - Registro ANS"), [s] { return solIntCampo(s, "ANS"); });
    caixa(42, 10, 60, 10, QStringLiteral("2 - Nº Guia no Prestador"), [s] { return solIntCampo(s, "NUMERO"); });
    caixa(104, 10, 40, 10, QStringLiteral("3 - Data da Solicitação"), [s] { return solIntCampo(s, "DATA", "dd/MM/yyyy"); });
    caixa(146, 10, L - 146, 10, QStringLiteral("Operadora"), [s] { return solIntCampo(s, "CONVENIO"); });
    b.addLabel(0, 22, 60, 4, QStringLiteral("Dados do Beneficiário"), Font(QStringLiteral("Arial"), 8, true));
    caixa(0, 27, 70, 10, QStringLiteral("4 - Número da Carteira"), [s] { return solIntCampo(s, "CARTAO"); });
    caixa(72, 27, L - 72 - 42, 10, QStringLiteral("5 - Nome"), [s] { return solIntCampo(s, "PACIENTE"); });
    caixa(L - 40, 27, 40, 10, QStringLiteral("6 - Data de Nascimento"), [s] { return solIntCampo(s, "NASC", "dd/MM/yyyy"); });
    b.addLabel(0, 39, 60, 4, QStringLiteral("Dados do Contratado Solicitante"), Font(QStringLiteral("Arial"), 8, true));
    caixa(0, 44, 120, 10, QStringLiteral("7 - Nome do Profissional Solicitante"), [s] { return solIntCampo(s, "MEDICO"); });
    caixa(122, 44, 40, 10, QStringLiteral("8 - Conselho Profissional"), [s] { return solIntCampo(s, "TIPOCONSELHO"); });
    caixa(164, 44, 40, 10, QStringLiteral("9 - Número no Conselho"), [s] { return solIntCampo(s, "A_CREMEB"); });
    caixa(206, 44, 20, 10, QStringLiteral("10 - UF"), [s] { return solIntCampo(s, "UFCREMEB"); });
    caixa(0, 57, L, 30, QStringLiteral("11 - Indicação Clínica"), [s] { return solIntTexto(s, "HISTORICO"); });
    caixa(0, 89, L, 25, QStringLiteral("12 - Provas Diagnósticas"), [s] { return solIntTexto(s, "PROVADIAG"); });
    b.addLabel(0, 116, 80, 4, QStringLiteral("Dados do Contratado"), Font(QStringLiteral("Arial"), 8, true));
    caixa(0, 121, 60, 10, QStringLiteral("13 - Código na Operadora / CNPJ"),
          [this] { return emBranco ? QString() : MudarEmpresa ? cnpj : w_CNPJ; });
    caixa(62, 121, 110, 10, QStringLiteral("14 - Nome do Contratado"),
          [this] { return emBranco ? QString() : MudarEmpresa ? nomeprestador : nomecontratadosol; });
    ImageItem& img = b.addImage(L - 90, 118, 60, 18, QImage());
    b.addShape(L - 100, 137, 80, 0.3, ShapeType::HorizontalLine);
    b.addLabel(L - 100, 138, 80, 4, QStringLiteral("Assinatura do Profissional Solicitante"), rot).align = Align::Center;
    b.beforePrint = [this, i = &img](Band&) {
        i->image = Assinatura;
        i->visible = !Assinatura.isNull();
        return true;
    };
}

TFicha_TissSolInternacao::~TFicha_TissSolInternacao() = default;

report::Document TFicha_TissSolInternacao::Documento(int numero)
{
    Solicitacao->close();
    Solicitacao->setParam(QStringLiteral("NUMERO"), numero);
    // The request's own attendance names the professional; a request without
    // one takes the attendance the workstation stands on, when there is one.
    db::DataSet* cps = DadosAtendimento()->CPS1;
    Solicitacao->setParam(QStringLiteral("CODIGOCPS"), cps && cps->active() && !cps->isEmpty()
                                                           ? cps->fieldByName(QStringLiteral("CODIGOCPS"))->value()
                                                           : QVariant());
    Solicitacao->open();
    report::Document doc = m_relatorio->layout();
    Solicitacao->close();
    return doc;
}
