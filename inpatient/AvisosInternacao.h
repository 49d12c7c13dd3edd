#pragma once
// Small papers of an admission: the hospital routine notice for visitors in
// its four layouts (a stored text of the notice's title replaces the fixed
// one), the rules for companions in paediatrics and the transfer synthesis
// (the bed periods of one admission).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Query;
}
namespace report {
struct Document;
}

// One visitor notice: its title (also the stored text's title), its footer
// identifier and its fixed text.
class TAosVisitantesBase : public QObject {
    Q_OBJECT
public:
    TAosVisitantesBase(const QString& titulo, const QString& identificador, const QStringList& texto, bool monoespacado, QObject* parent);
    ~TAosVisitantesBase() override;
    report::Document Documento();

    const QString Titulo;
    const QString Identificador;
    const QStringList TextoFixo;
    // What the last print used: the stored text (empty when the fixed one printed).
    QString TextoGravado;

private:
    bool m_monoespacado;
};

class TAosVisitantes : public TAosVisitantesBase {
    Q_OBJECT
public:
    explicit TAosVisitantes(QObject* parent = nullptr);
};
class TAosVisitantes1 : public TAosVisitantesBase {
    Q_OBJECT
public:
    explicit TAosVisitantes1(QObject* parent = nullptr);
};
class TAosVisitantes2 : public TAosVisitantesBase {
    Q_OBJECT
public:
    explicit TAosVisitantes2(QObject* parent = nullptr);
};
class TAosVisitantes3 : public TAosVisitantesBase {
    Q_OBJECT
public:
    explicit TAosVisitantes3(QObject* parent = nullptr);
};

namespace avisos {

// The notice of this installation: the third layout where the installation
// asks for it, else by the company parameter rotinahospitalar ("2", "1",
// anything else).
enum class Layout { Padrao, Normas, Normas2, Layout3 };
Layout LayoutVisitantes();

}  // namespace avisos

// "ROTINA HOSPITALAR": the rules for companions in paediatrics.
class TRelPediatria : public QObject {
    Q_OBJECT
public:
    explicit TRelPediatria(QObject* parent = nullptr);
    ~TRelPediatria() override;
    report::Document Documento();
};

// "Síntese de Transferência": one line per bed period of `periodos` (ward
// NOMEALA, bed NOMELEITO, DATA, HORA), in their order, under the attendance
// CPS1 stands on. No pages without periods.
class TRelSinteseTransf : public QObject {
    Q_OBJECT
public:
    explicit TRelSinteseTransf(QObject* parent = nullptr);
    ~TRelSinteseTransf() override;
    report::Document Documento(db::Query* periodos);
};
