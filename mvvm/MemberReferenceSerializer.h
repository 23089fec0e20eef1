#pragma once
// Reference fields are authored like any asset reference to the member: {"guid": "<member
// GUID>"} (or null). Typed fields are validated once the reference is resolved.
#include <type_traits>

#include "engine/reflect/Serializer.h"
#include "mvvm/DataModelMember.h"
#include "mvvm/DataModelMemberReference.h"

namespace tether {

template <typename R>
struct Serializer<R, std::enable_if_t<std::is_base_of_v<DataModelMemberReference, R>>> {
    static void Read(const nlohmann::json& in, R& v, SerializeContext& ctx) {
        R* target = &v;
        target->SetUnresolvedAuthoring({});
        std::string where = in.is_null() ? std::string() : ctx.File() + ": " + ctx.Path() + ": " + DescribeJson(in);
        ctx.ReadReference(in, DataModelMember::StaticType(), [target, where = std::move(where)](Object* found) {
            target->SetReference(dynamic_cast<DataModelMember*>(found));
            if (!found) target->SetUnresolvedAuthoring(where);
            target->OnAfterDeserialize();
        });
    }
    static void Write(nlohmann::json& out, const R& v, SerializeContext& ctx) {
        const_cast<R&>(v).OnBeforeSerialize();
        ctx.WriteReference(v.GetReference(), out);
    }
};

}  // namespace tether
