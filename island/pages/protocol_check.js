// Checks a message this page is about to send against the protocol's
// schema, the same way the application checks what it receives, so a page
// fault shows up as an "error" report instead of a silently dropped message.
// Pure: it takes the generated protocol object and touches no page state.

const isObject = (value) =>
    value !== null && typeof value === 'object' && !Array.isArray(value);

function checkBasic(name, value, path) {
    switch (name) {
    case 'string':
        return typeof value === 'string' ? null : path + ': expected string';
    case 'int':
        return Number.isInteger(value) ? null : path + ': expected integer';
    case 'number':
        return typeof value === 'number' && Number.isFinite(value) ? null
                                                                   : path + ': expected number';
    case 'bool':
        return typeof value === 'boolean' ? null : path + ': expected boolean';
    case 'any':
        return null;
    default:
        return path + ': unknown type ' + name;
    }
}

function checkObject(types, value, fields, additional, path, known) {
    if (!isObject(value))
        return path + ': expected object';
    const names = new Set(known);
    for (const [key, spec] of Object.entries(fields)) {
        const optional = key.endsWith('?');
        const name = optional ? key.slice(0, -1) : key;
        names.add(name);
        if (Object.prototype.hasOwnProperty.call(value, name)) {
            const error = checkValue(types, value[name], spec, path + '.' + name);
            if (error)
                return error;
        } else if (!optional) {
            return path + '.' + name + ': missing';
        }
    }
    if (!additional) {
        for (const name of Object.keys(value)) {
            if (!names.has(name))
                return path + '.' + name + ': unexpected field';
        }
    }
    return null;
}

function checkValue(types, value, spec, path) {
    if (typeof spec === 'string')
        return checkBasic(spec, value, path);
    if ('nullable' in spec)
        return value === null ? null : checkValue(types, value, spec.nullable, path);
    if ('enum' in spec)
        return spec.enum.includes(value) ? null
                                         : path + ': expected one of ' + JSON.stringify(spec.enum);
    if (spec.type === 'string') {
        if (typeof value !== 'string')
            return path + ': expected string';
        if (Number.isInteger(spec.maxLength) && value.length > spec.maxLength)
            return path + ': longer than ' + spec.maxLength;
        if (typeof spec.pattern === 'string' && !new RegExp(spec.pattern).test(value))
            return path + ': does not match ' + spec.pattern;
        return null;
    }
    if ('array' in spec) {
        if (!Array.isArray(value))
            return path + ': expected array';
        if (Number.isInteger(spec.maxItems) && value.length > spec.maxItems)
            return path + ': more than ' + spec.maxItems + ' items';
        for (let i = 0; i < value.length; ++i) {
            const error = checkValue(types, value[i], spec.array, path + '[' + i + ']');
            if (error)
                return error;
        }
        return null;
    }
    if ('map' in spec) {
        if (!isObject(value))
            return path + ': expected object';
        for (const [name, member] of Object.entries(value)) {
            const error = checkValue(types, member, spec.map, path + '.' + name);
            if (error)
                return error;
        }
        return null;
    }
    if ('ref' in spec) {
        const named = types[spec.ref];
        return named ? checkValue(types, value, named, path) : path + ': unknown type ' + spec.ref;
    }
    if ('object' in spec)
        return checkObject(types, value, spec.object, spec.additional === true, path, []);
    return path + ': unsupported spec';
}

// The first problem of a page-to-application message for the given island,
// as "path: problem", or null when the application will accept it.
export function checkOutgoing(protocol, message, island) {
    if (!isObject(message))
        return '$: expected object';
    if (message.v !== protocol.PROTOCOL)
        return '$.v: expected ' + protocol.PROTOCOL;
    if (typeof message.t !== 'string')
        return '$.t: expected string';
    const entry = protocol.MESSAGES[message.t];
    if (!entry)
        return '$.t: unknown message type ' + message.t;
    if (entry.direction !== 'to_native')
        return '$.t: ' + message.t + ' is not toNative';
    if (!entry.islands.includes(island))
        return '$.t: ' + message.t + ' is not for the ' + island + ' island';
    return checkObject(protocol.TYPES, message, entry.spec, false, '$', ['v', 't']);
}
