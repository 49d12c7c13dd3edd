#include "physician_record/ListaProntuario.h"

#include <QtCore/QVariant>
#include <QtGui/QTextCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"
#include "ui_ListaProntuario.h"

namespace {

QString listaProntuarioPlano(db::Query& q, const char* campo) { return text::plainTextOf(regra::tx(&q, campo)).trimmed(); }

}  // namespace

QString CabecalhoAtendimentoProntuario(const QDateTime& data, const QString& cid, qlonglong codigo, qlonglong dicom)
{
    QString quando = data.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (data.time().isValid() && data.time() != QTime(0, 0)) quando += data.time().toString(QStringLiteral(" hh:mm"));
    QString linha = QStringLiteral("Data:") + quando + QStringLiteral(" CID: ") + cid + QStringLiteral(" Atendimento nº ") + QString::number(codigo);
    if (dicom > 0) linha += QStringLiteral(" DICOM: ") + QString::number(dicom);
    return linha;
}

QString ExameProntuario(const QString& procedimento)
{
    if (procedimento.isEmpty()) return {};
    return (procedimento.left(1) + procedimento.mid(1, 99).toLower()).trimmed();
}

QStringList QuebraLinhasProntuario(const QString& texto, int largura)
{
    QStringList linhas;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& linha : t.split(QLatin1Char('\n'))) {
        if (linha.size() <= largura) {
            linhas << linha;
            continue;
        }
        for (int i = 0; i < linha.size(); i += largura) linhas << linha.mid(i, largura);
    }
    return linhas;
}

ExamesProntuario LeExamesProntuario(qlonglong codigocps, qlonglong marcacao)
{
    ExamesProntuario r;
    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
    e.setSql(QStringLiteral("SELECT PROCEDIMENTO, DICOM FROM CPS6 WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY SEQUENCIA"));
    e.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    for (e.open(); !e.eof(); e.next()) {
        if (r.linhas.isEmpty()) r.dicom = e.field(1)->asInteger();
        r.linhas << (r.linhas.isEmpty() ? QStringLiteral("Exame Compl.......:") : QString(19, QLatin1Char(' '))) +
                        ExameProntuario(e.field(0)->asString());
    }
    if (r.dicom <= 0 && marcacao > 0) {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT DICOM FROM MARCACAO WHERE DICOM IS NOT NULL AND NUMERO = :NUMERO"));
        m.setParam(QStringLiteral("NUMERO"), marcacao);
        m.open();
        if (!m.isEmpty()) r.dicom = m.field(0)->asInteger();
    }
    return r;
}

QStringList AnamneseProntuario(qlonglong codigopac)
{
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT ANAMNESE FROM PACIENTE WHERE ANAMNESE IS NOT NULL AND CODIGOPAC = :CODIGOPAC"));
    p.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    p.open();
    if (p.isEmpty()) return {};
    const QString anamnese = text::plainTextOf(p.field(0)->asString());
    return anamnese.trimmed().isEmpty() ? QStringList() : QuebraLinhasProntuario(anamnese);
}

QStringList EspecialidadesProfissional(int medico)
{
    QStringList especialidades;
    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
    e.setSql(QStringLiteral("SELECT ESPECIALIDADE FROM DEFPROF1 WHERE A_MEDICOS = :MEDICO"));
    e.setParam(QStringLiteral("MEDICO"), medico);
    for (e.open(); !e.eof(); e.next())
        if (!e.field(0)->asString().trimmed().isEmpty()) especialidades << e.field(0)->asString().trimmed();
    return especialidades;
}

QStringList EvolucoesProntuario(qlonglong codigopac)
{
    QStringList linhas;
    db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
    r.setSql(QStringList{QStringLiteral("SELECT * FROM CPSAMEV"),
                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC AND ((EVOLUCAO IS NOT NULL) OR (ANAMENESE IS NOT NULL))"),
                         QStringLiteral("ORDER BY MEDICO"), QStringLiteral("ASC")});
    r.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    for (r.open(); !r.eof(); r.next()) {
        const QString data = regra::data(&r, "DATA").date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString anamnese = listaProntuarioPlano(r, "ANAMENESE");
        if (!anamnese.isEmpty()) linhas << QStringLiteral("Anamnese em: ") + data << anamnese;
        const QString evolucao = listaProntuarioPlano(r, "EVOLUCAO");
        if (!evolucao.isEmpty()) linhas << QStringLiteral("Evoluido em: ") + data << evolucao;
    }
    return linhas;
}

TfrProntuario::TfrProntuario(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrProntuario>())
{
    m_ui->setupUi(this);
}

TfrProntuario::~TfrProntuario() = default;

QCheckBox* TfrProntuario::cbSoEspecialidade() const { return m_ui->cbSoEspecialidade; }
QPlainTextEdit* TfrProntuario::w_ObsTotal() const { return m_ui->w_ObsTotal; }

void TfrProntuario::FrameEnter()
{
    if (Dados()) ui::paintTitle(m_ui->Panel17, Dados()->CorTitulo);
}

void TfrProntuario::LoadProntuario(const QString& codigopac)
{
    bool ok = false;
    const qlonglong paciente = codigopac.trimmed().toLongLong(&ok);
    m_ui->w_ObsTotal->hide();
    m_ui->w_ObsTotal->clear();
    if (!ok || paciente <= 0) {
        m_ui->w_ObsTotal->show();
        return;
    }
    TSGBD& s = *SGBD();

    // The selection: the patient's attendances, or those of the specialties
    // of the logged-in professional.
    const QStringList especialidades =
        m_ui->cbSoEspecialidade->isChecked() ? EspecialidadesProfissional(Dados()->medicoatualsistema.trimmed().toInt()) : QStringList();
    db::Query a(s.Fatura, s.TransFatura);
    QString onde = QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC");
    if (!especialidades.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < especialidades.size(); ++i) marcas << QStringLiteral(":E%1").arg(i);
        onde += QStringLiteral(" AND CPS1.ESPECIALIDADE IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    a.setSql(QStringList{
        QStringLiteral("SELECT CPS1.DIAGNOSTICO, CPS1.EXAME, CPS1.CODIGOCPS, CPS1.ATENDIMENTO, CPS1.TRATAMENTO, CPS1.ANTECEDENTE, "
                       "CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.A_CID, MEDICOS.A_NOME MEDICO, CPS1.MARCACAO"),
        QStringLiteral("FROM CPS1 CPS1"), QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"), onde,
        QStringLiteral("ORDER BY CPS1.A_DATAFAT DESC, CPS1.A_HORA"), QStringLiteral("DESC")});
    a.setParam(QStringLiteral("CODIGOPAC"), paciente);
    for (int i = 0; i < especialidades.size(); ++i) a.setParam(QStringLiteral("E%1").arg(i), especialidades.at(i));

    QStringList linhas;
    for (a.open(); !a.eof(); a.next()) {
        const qlonglong codigo = regra::campo(&a, "CODIGOCPS")->asInteger();
        const ExamesProntuario exames = LeExamesProntuario(codigo, regra::campo(&a, "MARCACAO")->asInteger());
        QDateTime data = regra::data(&a, "A_DATAFAT");
        const QDateTime hora = regra::data(&a, "A_HORA");
        if (data.isValid() && hora.isValid()) data.setTime(hora.time());
        linhas << CabecalhoAtendimentoProntuario(data, regra::tx(&a, "A_CID"), codigo, exames.dicom);
        linhas << QString(65, QLatin1Char('-'));
        linhas << QStringLiteral("Médico............:") + regra::tx(&a, "MEDICO");
        const auto texto = [&](const char* rotulo, const char* campo) {
            const QString t = listaProntuarioPlano(a, campo);
            if (!t.isEmpty()) linhas << QString::fromUtf8(rotulo) + t;
        };
        texto("Queixas...........:", "ATENDIMENTO");
        texto("Exame Físico......:", "EXAME");
        texto("Antecedente.......:", "ANTECEDENTE");
        linhas << exames.linhas;
        texto("Diagnóstico.......:", "DIAGNOSTICO");
        texto("Tratamento........:", "TRATAMENTO");
        linhas << QStringLiteral(" ");
    }

    // The patient's own anamnesis, in lines the text box shows whole.
    linhas << AnamneseProntuario(paciente);
    linhas << EvolucoesProntuario(paciente);
    m_ui->w_ObsTotal->setPlainText(linhas.join(QLatin1Char('\n')));
    m_ui->w_ObsTotal->moveCursor(QTextCursor::Start);
    m_ui->w_ObsTotal->show();
    m_ui->w_ObsTotal->setFocus();
}
